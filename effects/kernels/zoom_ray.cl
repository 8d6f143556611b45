
// The whole pixels of a ray. No frame is as large as the limit; it bounds the work per pixel and
// keeps the sums in 32 bits.
int RayPixels(float rayLength) { return (int)(fmin(rayLength, 16384.0f) + 0.5f); }
