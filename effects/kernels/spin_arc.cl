
// Walks along the circle about a centre.

// `turn` holds a cosine and a sine.
float2 Turned(float2 v, float2 turn) {
  return (float2)(v.x * turn.x - v.y * turn.y, v.y * turn.x + v.x * turn.y);
}

float2 TurnBy(float angle) { return (float2)(cos(angle), sin(angle)); }

// The whole pixels of an arc that starts in the frame and covers at most half a circle. Beyond the
// limit it has left the frame for good, so a far centre costs no more than a near one.
int ArcPixels(Frame frame, float arcLength) {
  return min(convert_int_sat(arcLength + 0.5f), 2 * (frame.size.x + frame.size.y));
}

// Points on a pixel's circle, each paired with its mirror image through the pixel.
typedef struct {
  float2 pixel;
  float2 centre;
  float2 offset;  // Of the current point from the centre.
  float2 turn;    // From one point to the next.
  int pairsLeft;
} MirroredArc;

// Points lie `step` pixels apart; on a long arc, twice that.
MirroredArc StartMirroredArc(Frame frame, int2 p, int2 centre, float angle, int step) {
  const int kLongArcSteps = 15;
  const float2 offset = OffsetFrom(centre, p);
  const float arcLength = LengthOf(offset) * angle;
  if (arcLength >= kLongArcSteps * step) step *= 2;
  const MirroredArc arc = {convert_float2(p), convert_float2(centre), offset,
                           TurnBy(angle / arcLength * step), ArcPixels(frame, arcLength) / step};
  return arc;
}

// Gives the next point in `lo` and its mirror image in `hi`. Either may lie outside the frame.
int4 NextPair(MirroredArc* arc) {
  --arc->pairsLeft;
  arc->offset = Turned(arc->offset, arc->turn);
  const float2 point = arc->offset + arc->centre;
  return (int4)(PixelAt(point), PixelAt(arc->pixel - (point - arc->pixel)));
}
