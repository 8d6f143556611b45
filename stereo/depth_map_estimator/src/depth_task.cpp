#include "stereo/depth_map_estimator/depth_task.h"

namespace luvolens {

bool KELVANE_AllocateTaskPlanes(DepthTask& task, Size taskSize, int32_t mode) {
  if (taskSize.width < kMinTaskSide || taskSize.height < kMinTaskSide) return false;

  task.taskSize = taskSize;
  task.mode = mode;
  task.coarseFactorX = task.coarseFactorY = mode == 0 ? 2 : 3;
  task.censusOffsetsL = task.censusOffsetsR = MakeCensusOffsets(taskSize.width);

  task.taskGrayL = OwnedPlane<uint8_t>::AllocateZeroed(taskSize);
  task.taskGrayR = OwnedPlane<uint8_t>::AllocateZeroed(taskSize);
  task.taskDisparity = OwnedPlane<uint8_t>::AllocateZeroed(taskSize);
  task.histDisparity = OwnedPlane<uint8_t>::AllocateZeroed(task.coarseSize());
  task.histColour = OwnedPlane<Colour>::AllocateZeroed(task.coarseSize());

  task.guideLeft = OwnedImage();
  task.guideLeft.format = FMT_BGR24;
  task.guideLeft.width = taskSize.width;
  task.guideLeft.height = taskSize.height;
  task.guideLeft.pitch[0] = taskSize.width * int{sizeof(Colour)};
  const int32_t guideBytes = ImageDesc_Alloc(&task.guideLeft, 0);
  FillBytes(task.guideLeft.plane[0], 0, guideBytes);

  return task.taskGrayL && task.taskGrayR && task.taskDisparity && task.histDisparity &&
         task.histColour && task.guideLeft.HasPlanes();
}

}  // namespace luvolens
