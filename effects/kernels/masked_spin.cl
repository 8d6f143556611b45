
// What the two spins that a mask guides have in common.

// The subject turns by this share of the full angle at most.
#define SUBJECT_SHARE 0.1f

// For a subject pixel beyond `sharpRadius`. The angle grows from there to `innerRadius`.
float SubjectAngle(float fullAngle, float radius, float sharpRadius, float innerRadius) {
  const float angle = fullAngle * SUBJECT_SHARE;
  if (radius >= innerRadius) return angle;
  return angle * (radius - sharpRadius) / (innerRadius - sharpRadius);
}

// The sample at `q`, for a pixel of the subject or of the background. The subject's own samples
// weigh more, so that little of the background bleeds into it.
PixelSum SpinSample(Frame source, Mask mask, int2 q, bool forSubject) {
  if (!Contains(source, q)) return 0;
  return Weighted(source, q, forSubject && IsSubject(mask, q) ? 4 : 1);
}
