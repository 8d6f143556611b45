
// Each pixel becomes the mean of an arc of its circle about the centre (nDevAX, nDevAY). The arc
// reaches fDevRASma to either side within the radius fDevRadMinM, and fDevRA beyond fDevRadMin.
// A work item takes two neighbouring pixels.
kernel void SpinFilterKernel(global uchar* pDevSY, global uchar* pDevSUV,                         //
                             global uchar* pDevDY, global uchar* pDevDUV,                         //
                             int nDevSPY, int nDevSPUV, int nDevDPY, int nDevDPUV,                //
                             int nWidth, int nHeight, int nDevAX, int nDevAY, int nDevS,          //
                             float fDevRA, float fDevRASma, float fDevRadMinM, float fDevRadMin,  //
                             int nFC,                                                             //
                             float fCoeXIn1, float fCoeXIn2, float fCoeXIn3, float fCoeXIn4,      //
                             float fCoeYIn1, float fCoeYIn2, float fCoeYIn3, float fCoeYIn4,      //
                             int ptCX1, int ptCX2, int ptCX3, int ptCX4,                          //
                             int ptCY1, int ptCY2, int ptCY3, int ptCY4) {
  const Frame source = {pDevSY, pDevSUV, nDevSPY, nDevSPUV, (int2)(nWidth, nHeight)};
  const Frame destination = {pDevDY, pDevDUV, nDevDPY, nDevDPUV, source.size};
  const int2 centre = (int2)(nDevAX, nDevAY);
  const Faces faces = {nFC, (float4)(fCoeXIn1, fCoeXIn2, fCoeXIn3, fCoeXIn4),
                       (float4)(fCoeYIn1, fCoeYIn2, fCoeYIn3, fCoeYIn4),
                       (int4)(ptCX1, ptCX2, ptCX3, ptCX4), (int4)(ptCY1, ptCY2, ptCY3, ptCY4)};

  for (int odd = 0; odd < 2; ++odd) {
    const int2 p = (int2)(2 * get_global_id(0) + odd, get_global_id(1));
    const float radius = LengthOf(OffsetFrom(centre, p));
    float angle = radius >= fDevRadMin ? fDevRA : fDevRASma;
    if (radius >= fDevRadMinM && radius < fDevRadMin) {
      angle = (fDevRA * (radius - fDevRadMinM) + fDevRASma * (fDevRadMin - radius)) /
              (fDevRadMin - fDevRadMinM);
    }

    PixelSum sum = Weighted(source, p, 1);
    MirroredArc arc = StartMirroredArc(source, p, centre, angle * BlurShare(faces, p), nDevS);
    while (arc.pairsLeft > 0) {
      const int4 pair = NextPair(&arc);
      if (Contains(source, pair.lo)) sum += Weighted(source, pair.lo, 1);
      if (Contains(source, pair.hi)) sum += Weighted(source, pair.hi, 1);
    }
    WritePixel(destination, p, MeanOf(sum));
  }
}
