
// Two to four faces, each shielded from the blur by an ellipse.
typedef struct {
  int count;
  float4 coefficientX;  // One over the squared semi-axis.
  float4 coefficientY;
  int4 centreX;
  int4 centreY;
} Faces;

bool HasEllipses(Faces faces) { return faces.count >= 2; }

// 0 inside any ellipse, rising to 1 where each has twice its area.
float BlurShare(Faces faces, int2 p) {
  if (!HasEllipses(faces)) return 1;
  const float4 dx = (float)p.x - convert_float4(faces.centreX);
  const float4 dy = (float)p.y - convert_float4(faces.centreY);
  const float4 reach = faces.coefficientX * dx * dx + faces.coefficientY * dy * dy;
  const float4 shares =
      select((float4)1, clamp(reach - 1, 0.0f, 1.0f), (int4)(0, 1, 2, 3) < faces.count);
  return fmin(fmin(shares.s0, shares.s1), fmin(shares.s2, shares.s3));
}
