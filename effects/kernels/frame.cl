#define ET_CAST_8U(value) convert_uchar_sat(value)

// The start of every program: two-plane frames of at least 2 x 2 pixels, and means over them.

#pragma OPENCL FP_CONTRACT OFF

// A pixel is its luma and the two bytes of its chroma pair.
typedef uint3 Pixel;

// The weighted sum of some pixels, and in the last lane the sum of their weights.
typedef uint4 PixelSum;

typedef struct {
  global uchar* luma;
  global uchar* chroma;
  int lumaPitch;
  int chromaPitch;
  int2 size;
} Frame;

bool Contains(Frame frame, int2 p) { return all(p >= 0 && p < frame.size); }

// The last column or row of an odd size has no pair of its own, and borrows its neighbour's.
global uchar* ChromaPairAt(Frame frame, int2 p) {
  const int2 pair = min(p / 2, frame.size / 2 - 1);
  return frame.chroma + pair.y * frame.chromaPitch + 2 * pair.x;
}

Pixel ReadPixel(Frame frame, int2 p) {
  const global uchar* pair = ChromaPairAt(frame, p);
  return (Pixel)(frame.luma[p.y * frame.lumaPitch + p.x], pair[0], pair[1]);
}

// A pair is written only by the top left pixel of its 2 x 2 block.
void WritePixel(Frame frame, int2 p, Pixel pixel) {
  frame.luma[p.y * frame.lumaPitch + p.x] = ET_CAST_8U(pixel.s0);
  if (all(p % 2 == 0 && p + 1 < frame.size)) {
    global uchar* pair = ChromaPairAt(frame, p);
    pair[0] = ET_CAST_8U(pixel.s1);
    pair[1] = ET_CAST_8U(pixel.s2);
  }
}

PixelSum Weighted(Frame frame, int2 p, uint weight) {
  return (PixelSum)(ReadPixel(frame, p), 1) * weight;
}

// Rounded. The sum must have some weight.
Pixel MeanOf(PixelSum sum) { return (sum.s012 + sum.s3 / 2) / sum.s3; }

// In floats, because a centre may lie anywhere and the difference of two ints may not fit one.
float2 OffsetFrom(int2 centre, int2 p) { return convert_float2(p) - convert_float2(centre); }

float LengthOf(float2 v) { return sqrt(v.x * v.x + v.y * v.y); }

// Toward zero, and defined for every value.
int2 PixelAt(float2 position) { return convert_int2_sat(position); }
