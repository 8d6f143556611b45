
// A byte for each pixel of the frame.
typedef struct {
  const global uchar* bytes;
  int pitch;
} Map;

int ValueAt(Map map, int2 p) { return map.bytes[p.y * map.pitch + p.x]; }

// Values up to the threshold mark the subject.
typedef struct {
  Map values;
  int threshold;
} Mask;

bool IsSubject(Mask mask, int2 p) { return ValueAt(mask.values, p) <= mask.threshold; }
