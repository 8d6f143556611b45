
uint LumaAt(Frame frame, int x, int y) { return frame.luma[y * frame.lumaPitch + x]; }

// Four pixels from `first` on, as far as the row has them. Chroma is picked, not averaged.
void HalveFourPixels(Frame source, Frame destination, int2 first) {
  for (int2 p = first; p.x < min(first.x + 4, destination.size.x); ++p.x) {
    const int2 q = 2 * p;
    const uint sum = LumaAt(source, q.x, q.y) + LumaAt(source, q.x + 1, q.y) +
                     LumaAt(source, q.x, q.y + 1) + LumaAt(source, q.x + 1, q.y + 1);
    destination.luma[p.y * destination.lumaPitch + p.x] = sum / 4;
    if (all(p % 2 == 1))
      vstore2(vload2(0, ChromaPairAt(source, q)), 0, ChromaPairAt(destination, p));
  }
}

void ResamplePixel(Frame source, Frame destination, int2 p) {
  const float2 scale = convert_float2(source.size) / convert_float2(destination.size);
  const float2 position = (convert_float2(p) + 0.5f) * scale;
  const int2 low = PixelAt(fmax(position - 0.5f, 0.0f));
  const int2 high = min(PixelAt(position + 0.5f), source.size - 1);
  const float2 weight = fabs(position - 0.5f - convert_float2(low));

  const float2 left = (float2)(LumaAt(source, low.x, low.y), LumaAt(source, low.x, high.y));
  const float2 right = (float2)(LumaAt(source, high.x, low.y), LumaAt(source, high.x, high.y));
  const float2 rows = left + (right - left) * weight.x;

  Pixel pixel = ReadPixel(source, high);
  pixel.s0 = ET_CAST_8U(rows.x + (rows.y - rows.x) * weight.y);
  WritePixel(destination, p, pixel);
}

// With `flag` 0, halves a frame into one of even size; a work item takes four pixels of a row.
// With `flag` 1, resamples to any size; a work item takes one pixel. Both planes of a frame have
// the pitch that its `step` gives.
kernel void kernel_resize_NV21(global uchar* pSrcY, global uchar* pSrcUV,                   //
                               global uchar* pDstY, global uchar* pDstUV,                   //
                               int src_pitch, int src_width, int src_height, int src_step,  //
                               int dst_pitch, int dst_width, int dst_height, int dst_step,  //
                               int flag) {
  const Frame source = {pSrcY, pSrcUV, src_step, src_step, (int2)(src_width, src_height)};
  const Frame destination = {pDstY, pDstUV, dst_step, dst_step, (int2)(dst_width, dst_height)};
  const int2 item = (int2)(get_global_id(0), get_global_id(1));
  if (flag == 0) {
    HalveFourPixels(source, destination, (int2)(4 * item.x, item.y));
  } else {
    ResamplePixel(source, destination, item);
  }
}
