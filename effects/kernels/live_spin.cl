
// Each pixel becomes the mean of points on its circle about the centre (nDevAX, nDevAY), and of
// their mirror images. The background turns by its level's share of fDevRA, out of nDevDepC. The
// subject turns a little, and within the radius fDevRadMinM it is not written.
// nDevPD and nDevTD are the spin blur with buffer's distances, which this spin does not read.
kernel void DoLiveSpin(global uchar* pDevSY, global uchar* pDevSUV,                    //
                       global uchar* pDevDY, global uchar* pDevDUV,                    //
                       const global uchar* pDevM, const global uchar* pDevDep,         //
                       int nDevSPY, int nDevSPUV, int nDevDPY, int nDevDPUV,           //
                       int nDevPM, int nDevPD, int nDevPDep, int nWidth, int nHeight,  //
                       int nDevTF, int nDevAX, int nDevAY, int nDevTD, int nDevDepC,   //
                       int nDevS, float fDevRA, float fDevRadMinM, float fDevRadMin) {
  const Frame source = {pDevSY, pDevSUV, nDevSPY, nDevSPUV, (int2)(nWidth, nHeight)};
  const Frame destination = {pDevDY, pDevDUV, nDevDPY, nDevDPUV, source.size};
  const Mask mask = {{pDevM, nDevPM}, nDevTF};
  const Map levels = {pDevDep, nDevPDep};
  const int2 centre = (int2)(nDevAX, nDevAY);

  const int2 p = (int2)(get_global_id(0), get_global_id(1));
  const float radius = LengthOf(OffsetFrom(centre, p));
  const bool isSubject = IsSubject(mask, p);
  if (isSubject && radius <= fDevRadMinM) return;
  const float angle = isSubject ? SubjectAngle(fDevRA, radius, fDevRadMinM, fDevRadMin)
                                : fDevRA * ValueAt(levels, p) / nDevDepC;

  const uint kOwnWeight = 4;
  PixelSum sum = Weighted(source, p, kOwnWeight);
  MirroredArc arc = StartMirroredArc(source, p, centre, angle, nDevS);
  while (arc.pairsLeft > 0) {
    const int4 pair = NextPair(&arc);
    sum += SpinSample(source, mask, pair.lo, isSubject);
    sum += SpinSample(source, mask, pair.hi, isSubject);
  }
  WritePixel(destination, p, MeanOf(sum));
}
