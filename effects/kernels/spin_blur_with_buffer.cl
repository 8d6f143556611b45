
// Within `bufferWidth` of the subject, a background angle gives way to the subject's.
float BufferedAngle(float angle, float fullAngle, int toSubject, int bufferWidth) {
  if (toSubject == 0 || toSubject > bufferWidth) return angle;
  const float share = (float)toSubject / bufferWidth;
  return angle * share + SUBJECT_SHARE * fullAngle * (1 - share);
}

// Sums the circle of `p` over `angle` to either side, at every `step` pixels. An arc of no length
// has no samples.
PixelSum SumArc(Frame source, Mask mask, int2 p, int2 centre, float angle, int step) {
  const float2 offset = OffsetFrom(centre, p);
  const float radius = LengthOf(offset);
  const float arcLength = radius * angle;
  if (arcLength == 0) return 0;

  // What lies far outside the frame is left out in whole steps, so that the other samples stay put.
  int reach = ArcPixels(source, arcLength);
  reach += (convert_int_sat(arcLength + 0.5f) - reach) % step;

  const bool isSubject = IsSubject(mask, p);
  const float anglePerPixel = angle / arcLength;
  const float2 turn = TurnBy(step * anglePerPixel);
  float2 direction = TurnBy(atan2(offset.y, offset.x) - reach * anglePerPixel);
  PixelSum sum = 0;
  for (int along = -reach; along <= reach; along += step) {
    const int2 q = PixelAt(radius * direction + convert_float2(centre));
    sum += SpinSample(source, mask, q, isSubject);
    direction = Turned(direction, turn);
  }
  return sum;
}

// Each pixel becomes the mean of an arc of its circle about the centre (nDevAX, nDevAY). The
// background turns by its level's share of fDevRA, out of nDevDepC, once it is nDevTD away from the
// subject. The subject turns a little, and within the radius fDevRadMinM it is not written.
kernel void SpinBlurWithBuffer(global uchar* pDevSY, global uchar* pDevSUV,                    //
                               global uchar* pDevDY, global uchar* pDevDUV,                    //
                               const global uchar* pDevM, const global uchar* pDevD,           //
                               const global uchar* pDevDep,                                    //
                               int nDevSPY, int nDevSPUV, int nDevDPY, int nDevDPUV,           //
                               int nDevPM, int nDevPD, int nDevPDep, int nWidth, int nHeight,  //
                               int nDevTF, int nDevAX, int nDevAY, int nDevTD, int nDevDepC,   //
                               int nDevS, float fDevRA, float fDevRadMinM, float fDevRadMin) {
  const Frame source = {pDevSY, pDevSUV, nDevSPY, nDevSPUV, (int2)(nWidth, nHeight)};
  const Frame destination = {pDevDY, pDevDUV, nDevDPY, nDevDPUV, source.size};
  const Mask mask = {{pDevM, nDevPM}, nDevTF};
  const Map distances = {pDevD, nDevPD};
  const Map levels = {pDevDep, nDevPDep};
  const int2 centre = (int2)(nDevAX, nDevAY);

  const int2 p = (int2)(get_global_id(0), get_global_id(1));
  const float radius = LengthOf(OffsetFrom(centre, p));
  const bool isSubject = IsSubject(mask, p);
  if (isSubject && radius <= fDevRadMinM) return;
  const float angle = isSubject ? SubjectAngle(fDevRA, radius, fDevRadMinM, fDevRadMin)
                                : BufferedAngle(fDevRA * ValueAt(levels, p) / nDevDepC, fDevRA,
                                                ValueAt(distances, p), nDevTD);

  const PixelSum sum = SumArc(source, mask, p, centre, angle, nDevS);
  if (sum.s3 > 0) WritePixel(destination, p, MeanOf(sum));
}
