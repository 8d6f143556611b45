
// A long blur is thinned to this many samples, but never to more than double spacing.
#define LONG_BLUR_SAMPLES 35

// How far the sharp region reaches in `direction` when it stands for a single face: an egg that is
// longest where the top of the head points.
float FaceRadius(float radius, int faceCode, float2 direction, bool oddColumn) {
  const float across = radius * radius;
  const float toChin = 1.44f * across;
  const float toTop = (oddColumn ? 1.96f : 2.56f) * across;

  float2 squares = across;
  if (faceCode == 1) squares.y = direction.y < 0 ? toTop : toChin;
  if (faceCode == 4) squares.y = direction.y > 0 ? toTop : toChin;
  if (faceCode == 2) squares.x = direction.x < 0 ? toTop : toChin;
  if (faceCode == 3) squares.x = direction.x > 0 ? toTop : toChin;
  const float2 terms = squares * (direction * direction);
  return sqrt(terms.x + terms.y);
}

float SampleSpacing(int blurPixels, int step, bool adaptive) {
  if (!adaptive || blurPixels < LONG_BLUR_SAMPLES * step) return step;
  return fmin((float)blurPixels / LONG_BLUR_SAMPLES, 2.0f * step);
}

// Sums the ray from `p` toward the centre. What would lie beyond the centre counts as the centre.
PixelSum SumRay(Frame source, Faces faces, int2 p, int2 centre, int blurPixels, float spacing) {
  const float2 offset = OffsetFrom(centre, p);
  const float radius = LengthOf(offset);
  const float2 stride = spacing * (offset / radius);

  PixelSum sum = 0;
  float2 position = convert_float2(p) + stride;
  for (float travelled = 0; travelled < blurPixels; travelled += spacing) {
    position -= stride;
    const int2 q = travelled < radius ? clamp(PixelAt(position), (int2)0, source.size - 1) : centre;
    sum += Weighted(source, q, HasEllipses(faces) ? (uint)(255 * BlurShare(faces, q)) : 1);
  }
  return sum;
}

// Each pixel becomes the mean of a ray toward the centre (ptAX, ptAY), which lies in the frame. At
// a distance r from it the ray is a * r + b long. With `flag` 1, blurred pixels are left as they
// are and only the sharp ones are written. A work item takes two neighbouring pixels.
kernel void ZoomFilter(global uchar* pDSY, global uchar* pDSUV,                         //
                       global uchar* pDDY, global uchar* pDDUV,                         //
                       float fCoeXIn1, float fCoeXIn2, float fCoeXIn3, float fCoeXIn4,  //
                       float fCoeYIn1, float fCoeYIn2, float fCoeYIn3, float fCoeYIn4,  //
                       int ptCX1, int ptCX2, int ptCX3, int ptCX4,                      //
                       int ptCY1, int ptCY2, int ptCY3, int ptCY4,                      //
                       int nSPY, int nSPUV, int nDPY, int nDPUV,                        //
                       float a, float b, float fR, int nFO, int nFC, int nS,            //
                       int i_w, int i_h, int ptAX, int ptAY, int flag, int qua) {
  const Frame source = {pDSY, pDSUV, nSPY, nSPUV, (int2)(i_w, i_h)};
  const Frame destination = {pDDY, pDDUV, nDPY, nDPUV, source.size};
  const int2 centre = (int2)(ptAX, ptAY);
  const Faces faces = {nFC, (float4)(fCoeXIn1, fCoeXIn2, fCoeXIn3, fCoeXIn4),
                       (float4)(fCoeYIn1, fCoeYIn2, fCoeYIn3, fCoeYIn4),
                       (int4)(ptCX1, ptCX2, ptCX3, ptCX4), (int4)(ptCY1, ptCY2, ptCY3, ptCY4)};

  for (int odd = 0; odd < 2; ++odd) {
    const int2 p = (int2)(2 * get_global_id(0) + odd, get_global_id(1));
    const float2 offset = OffsetFrom(centre, p);
    const float radius = LengthOf(offset);
    const float start = nFC == 1 && nFO != -1 ? -FaceRadius(fR, nFO, offset / radius, odd) * a : b;
    const float blurLength = (a * radius + start) * BlurShare(faces, p);

    PixelSum sum = 0;
    if (radius > 0 && blurLength > 1) {
      if (flag == 1) continue;
      const int blurPixels = RayPixels(blurLength);
      sum = SumRay(source, faces, p, centre, blurPixels, SampleSpacing(blurPixels, nS, qua != 0));
    }
    WritePixel(destination, p, sum.s3 > 0 ? MeanOf(sum) : ReadPixel(source, p));
  }
}
