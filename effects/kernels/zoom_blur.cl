
// Sums the background on the ray from `p` toward the centre. A sample weighs its distance to the
// subject. What would lie beyond the centre counts as the centre.
PixelSum SumBackgroundRay(Frame source, Mask mask, Map distances, int2 p, int2 centre,
                          int blurPixels, int step) {
  const float2 offset = OffsetFrom(centre, p);
  const float radius = LengthOf(offset);
  const float2 direction = offset / radius;

  PixelSum sum = 0;
  for (int travelled = 0; travelled < blurPixels; travelled += step) {
    const int2 q = PixelAt(fmax(radius - travelled, 0.0f) * direction + convert_float2(centre));
    if (!Contains(source, q)) break;  // A straight line does not come back.
    if (!IsSubject(mask, q)) sum += Weighted(source, q, ValueAt(distances, q));
  }
  return sum;
}

// Each background pixel becomes the mean of a ray toward the centre (ptAX, ptAY). At a distance r
// from it the ray is a * r + b long; nearer than nTD to the subject it shrinks, down to half. The
// other pixels are not written. The strength nBS is already in a.
kernel void ZoomBlur(global uchar* pDSY, global uchar* pDSUV,                     //
                     const global uchar* pDM, const global uchar* pDD,            //
                     global uchar* pDDY, global uchar* pDDUV,                     //
                     int nSPY, int nSPUV, int nPM, int nPD, int nDPY, int nDPUV,  //
                     float a, int b, int nTD, int nS, int i_w, int i_h,           //
                     int nTF, int nBS, int ptAX, int ptAY) {
  const Frame source = {pDSY, pDSUV, nSPY, nSPUV, (int2)(i_w, i_h)};
  const Frame destination = {pDDY, pDDUV, nDPY, nDPUV, source.size};
  const Mask mask = {{pDM, nPM}, nTF};
  const Map distances = {pDD, nPD};
  const int2 centre = (int2)(ptAX, ptAY);

  const int2 p = (int2)(get_global_id(0), get_global_id(1));
  float blurLength = a * LengthOf(OffsetFrom(centre, p)) + b;
  if (all(p == centre) || IsSubject(mask, p) || blurLength <= 1) return;
  const int toSubject = ValueAt(distances, p);
  if (toSubject > 0 && toSubject <= nTD) blurLength *= 0.5f * toSubject / nTD + 0.5f;

  const PixelSum sum =
      SumBackgroundRay(source, mask, distances, p, centre, RayPixels(blurLength), nS);
  if (sum.s3 > 0) WritePixel(destination, p, MeanOf(sum));
}
