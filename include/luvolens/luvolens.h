/*
 * libluvolens: live refocus and light-spot effects for dual-camera phones.
 *
 * Order of calls
 *
 *   TOV_LUVO_Init
 *   TOV_LUVO_SetCaliData, TOV_LUVO_SetCameraImageInfo, TOV_LUVO_SetImageDegree
 *                      These three count only before the first refocus frame.
 *   TOV_LUVO_Process   Once per frame. The other setters and the getters may be called between
 *                      any two frames.
 *   TOV_LUVO_Uninit
 *
 * Every call runs on the caller's thread, and an instance is used by one thread at a time.
 * Different instances may be used on different threads. The library keeps no pointer that it is
 * given, touches no file and opens no connection.
 *
 * Unless a function says otherwise it returns LUVO_OK, or LUVO_BAD_ARGUMENT when a pointer is null.
 */
#ifndef LUVOLENS_LUVOLENS_H_
#define LUVOLENS_LUVOLENS_H_

#include <stdint.h>

#define LUVO_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Results */

#define LUVO_OK 0
#define LUVO_NOT_CONFIGURED 1 /* A setting that the call depends on has not been made. */
#define LUVO_BAD_ARGUMENT 2   /* An argument is missing, out of range or does not fit another. */
#define LUVO_UNSUPPORTED 3
#define LUVO_NO_MEMORY 4
#define LUVO_NO_DATA 5 /* What was asked for does not exist yet. */

/* Statuses of TOV_LUVO_Process. They describe the scene, and last only as long as it does. */

#define LUVO_STATUS_NO_MATCH 0x10002         /* The views share too little detail to find depth. */
#define LUVO_STATUS_CAMERAS_DISAGREE 0x10005 /* The auxiliary lens looks covered. */
#define LUVO_STATUS_FLAT_SCENE 0x10007       /* Everything is at about the same distance. */
#define LUVO_STATUS_SUBJECT_TOO_FAR 0x10008  /* Only small faces, in a scene with little depth. */

/* Pixel formats. Halves of a width or a height are rounded down. */

#define FMT_GRAY 0x701u    /* One plane of one byte per pixel. */
#define FMT_NV12 0x801u    /* Luma; then height / 2 rows of width bytes, as U, V pairs. */
#define FMT_NV21 0x802u    /* The same with V, U pairs. The library treats the two alike. */
#define FMT_YUV420P 0x605u /* Luma; then two chroma planes of half the width and height. */

/* Modes */

#define LUVO_PROCESS_EFFECT 0    /* Render the effect that the effect mode names. */
#define LUVO_PROCESS_ZOOM_ONLY 1 /* Only apply the digital zoom. */

#define LUVO_EFFECT_REFOCUS 0 /* Blur by distance from the focus point's depth. */
#define LUVO_EFFECT_SPIN 2    /* Blur along circles about the focus point. */
#define LUVO_EFFECT_ZOOM 4    /* Blur along rays from the focus point. */

/* Faces beyond this many are ignored. */
#define LUVO_MAX_FACES 16

/* Records */

/* An instance of the library. */
typedef struct LuvoContext LuvoContext;

/*
 * An image. The descriptor owns nothing.
 *
 * Each plane holds pitch x rows bytes: the last row is padded like the others. The library may
 * read an input's padding and overwrite an output's.
 */
typedef struct ImageDesc {
  uint32_t format; /* FMT_... */
  int32_t width;   /* In pixels. */
  int32_t height;
  uint8_t* plane[4]; /* Planes that the format lacks are ignored. */
  int32_t pitch[4];  /* Bytes from one row to the next; at least the bytes of a row. */
} ImageDesc;

/* What changes from frame to frame. Positions are pixels of the main image, before the zoom. */
typedef struct RefocusParam {
  int32_t focusX; /* The point to keep sharp. Outside the image, nothing is refocused. */
  int32_t focusY;
  int32_t blurLevel; /* 0 (none) to 130; in five steps from 71 up. */
  int32_t trigger;   /* 1: keep the depth up to date. 0: go on with the depth found last. A change
                        from 0 to 1 starts the search for depth afresh. */

  /* There are faces only when faceCount is positive and both pointers are set. */
  const int32_t* faceRects; /* Left, top, right, bottom of each face. */
  const int32_t* faceInfo;  /* Orientation of each face: 2 and 3 mean turned by 90 degrees. */
  int32_t faceCount;
} RefocusParam;

/*
 * The factory calibration of the camera module: a 4-byte header, which may hold anything since it
 * is not read, then little-endian floats, counted from 0:
 *
 *   0 to 9     main camera: fx, fy, cx, cy, skew, k1, k2, k3, width x 100 + p1, height x 100 + p2
 *   10 to 19   auxiliary camera, likewise
 *   20 to 22   rotation vector of the auxiliary camera, in radians
 *   23 to 25   tilt angles about x, y and z, in degrees; not read
 *   26 to 28   its translation, in any unit: refocus does not use it
 *
 * fx, fy, cx and cy are pixels of the calibration image, and the skew is not read.
 * "width x 100 + p1" carries two numbers in one float: the calibration image's width in pixels and
 * the first tangential distortion coefficient, which lies between -50 and 50. The width is the
 * float over 100, rounded, and p1 what remains; at widths of some thousands of pixels a float keeps
 * p1 to a few hundredths only. The height and p2 likewise. Refocus adapts the calibration to the
 * frames by the sizes, and does not use p1 and p2.
 */
typedef struct CaliDataBuffer {
  const void* data;
  int32_t size; /* In bytes, 120 to 4112. */
} CaliDataBuffer;

typedef struct LuvoVersion {
  int32_t major;
  int32_t minor;
  int32_t release;
  int32_t build;
  const char* versionText;
  const char* buildDate;
  const char* notice;
} LuvoVersion;

/* Life cycle */

/* Returns the library's version. The record and its texts live as long as the library is loaded. */
LUVO_API const LuvoVersion* TOV_LUVO_GetVersion(void);

/*
 * Creates an instance and its worker threads, and stores it in *handle. It starts with
 * LUVO_PROCESS_EFFECT, LUVO_EFFECT_REFOCUS, zoom 1, intensity 0 and an image degree of 180.
 *
 * Threads: an instance starts four here, one for depth and three that share the rendering. Its
 * first refocus frame adds one per online processor, at most 16, for stereo matching, and up to
 * four more for the length of that call, which build the rectification maps. The spin or zoom
 * effect in use keeps four of its own. Pools of three or four take fewer on a phone with fewer
 * processors. They all end with TOV_LUVO_Uninit.
 *
 * LUVO_NO_MEMORY: memory or threads ran out; *handle is null.
 */
LUVO_API int32_t TOV_LUVO_Init(LuvoContext** handle);

/*
 * Destroys the instance in *handle, if there is one, and sets *handle to null. Waits for a depth
 * run that is under way.
 */
LUVO_API int32_t TOV_LUVO_Uninit(LuvoContext** handle);

/* Settings that count only before the first refocus frame */

/*
 * Sets the calibration, and writes its values to the log. They are not judged here: a calibration
 * that makes no sense shows as a failure of the refocus frames. Any call, even a refused one,
 * selects the built-in distortion curves of the two lenses. An instance that never gets this call
 * takes its frames to be free of distortion.
 *
 * LUVO_BAD_ARGUMENT: also when data->data is null or data->size is out of range.
 */
LUVO_API int32_t TOV_LUVO_SetCaliData(LuvoContext* ctx, const CaliDataBuffer* data);

/*
 * Sets the full image sizes of the cameras: main width, main height, auxiliary width, auxiliary
 * height. Frames may be scaled-down versions of these; the calibration of TOV_LUVO_SetCaliData is
 * adapted to them. Without a calibration the sizes do not change how the frames are matched.
 * Refocus needs this call: until both widths are other than 0, it delivers each frame as it came,
 * and its status is LUVO_NOT_CONFIGURED.
 */
LUVO_API int32_t TOV_LUVO_SetCameraImageInfo(LuvoContext* ctx, const int32_t sizes[4]);

/*
 * Says where the auxiliary camera sits, as seen in the frames: at 180 degrees to the right of the
 * main camera, at 0 to its left, at 90 below and at 270 above it. Other values count as 0.
 */
LUVO_API int32_t TOV_LUVO_SetImageDegree(LuvoContext* ctx, int32_t degrees);

/* Settings that count from the next frame on */

/* LUVO_PROCESS_...; any other value counts as LUVO_PROCESS_EFFECT. */
LUVO_API int32_t TOV_LUVO_SetProcessMode(LuvoContext* ctx, int32_t mode);

/* LUVO_EFFECT_...; any other value counts as LUVO_EFFECT_REFOCUS. */
LUVO_API int32_t TOV_LUVO_SetRefocusEffectMode(LuvoContext* ctx, int32_t mode);

/*
 * Sets the strength of the spin and zoom effects: it grows evenly from 0 to 70, then in five steps
 * to 130. No value is refused, but above 130 the strength falls back to that of about 40. Below 1
 * the spin effect delivers the main frame as it is, without the digital zoom.
 */
LUVO_API int32_t TOV_LUVO_SetRefocusEffectIntensity(LuvoContext* ctx, int32_t level);

/*
 * Sets the digital zoom about the image centre.
 *
 * LUVO_BAD_ARGUMENT: also when zoom is outside 1.0 to 2.0; the zoom stays as it was.
 */
LUVO_API int32_t TOV_LUVO_SetZoomScale(LuvoContext* ctx, float zoom);

/* Frames */

/* Sets the focus point to (-1, -1), blurLevel to 100 and trigger to 1. Leaves the face fields. */
LUVO_API int32_t TOV_LUVO_GetDefaultParam(RefocusParam* out);

/*
 * Renders one frame from the two cameras' images into the planes of `out`, which may be those of
 * `main`. The modes choose one of three roads.
 *
 * On every road the result is LUVO_BAD_ARGUMENT at once, with `out` untouched, when an image that
 * the road uses is null or has a size below 1, a missing plane, a pitch below its row or a plane of
 * 2 GiB or more, or when `out` differs from `main` in size or plane layout.
 *
 * Zoom only. `main` has any of the four formats; `aux` is not used.
 *   LUVO_BAD_ARGUMENT, LUVO_NO_MEMORY: `out` is untouched.
 *
 * Spin and zoom effects. `main` is FMT_NV12 or FMT_NV21 (else LUVO_UNSUPPORTED); only the luma of
 * `aux` is read. They need an OpenCL device, which an instance looks for once, on the first frame
 * that applies either. When that search fails, the effects stay off until a new instance, since
 * the instance never sets up OpenCL again. Where the loader finds no driver, the effect used first
 * answers LUVO_NO_DATA, and once the other has been used, both answer an OpenCL error. Only a lack
 * of the library's own memory is tried again.
 *   LUVO_STATUS_CAMERAS_DISAGREE, LUVO_NO_MEMORY, LUVO_NO_DATA or a negative OpenCL error code:
 *   `out` holds the frame without the effect.
 *
 * Refocus. `main` is FMT_NV12, FMT_NV21 or FMT_YUV420P, from 9 to 16000 pixels each way; `aux` may
 * also be FMT_GRAY. Both keep the size and plane layout of the first refocus frame (else
 * LUVO_BAD_ARGUMENT at once). A frame some forty times as long as it is wide leaves too few rows to
 * match, and fails with LUVO_NO_MEMORY. Depth is computed in the background; until the first depth
 * arrives, `out` holds the frame without blur.
 *   The result is debounced. A change from success to failure or back is reported only on the 13th
 *   frame in a row; until then the previous result is repeated, LUVO_OK on a new instance. Whatever
 *   the answer, a frame that got past the checks that answer at once leaves a frame in `out`. One
 *   that cannot be refocused leaves the rows of `main` there as they are, without the zoom: without
 *   the camera sizes (LUVO_NOT_CONFIGURED), in a format that refocus does not take or with a
 *   calibration that yields nothing to match (LUVO_BAD_ARGUMENT), and without the memory to render
 *   it (LUVO_NO_MEMORY). With a LUVO_STATUS_... `out` is written as usual. -1 means that the depth
 *   computation ran out of memory, and LUVO_NO_MEMORY may also mean that it could not be started;
 *   `out` then follows the depth found before, if any, and is zoomed as usual.
 */
LUVO_API int32_t TOV_LUVO_Process(LuvoContext* ctx, const ImageDesc* main, const ImageDesc* aux,
                                  ImageDesc* out, const RefocusParam* param);

/*
 * Returns the disparity image that refocus is using: FMT_GRAY, in the main camera's view, at a
 * reduced size of about 400 pixels on its longer side. Its values are levels, not distances: larger
 * is nearer, and their scale changes with the scene.
 *
 * The image is a snapshot that belongs to the instance, valid until the next call of this function
 * or TOV_LUVO_Uninit. *error receives LUVO_OK, or the reason for a null result: LUVO_BAD_ARGUMENT,
 * LUVO_NO_MEMORY, or LUVO_NO_DATA while no depth has been found. A null `error` gives null.
 */
LUVO_API ImageDesc* TOV_LUVO_GetBokehDepthMap(LuvoContext* ctx, int32_t* error);

/*
 * Writes, for each face of the last frame, 1 when it is in focus and 0 when not, then in
 * out[LUVO_MAX_FACES] the number of ones. A single face is in focus when the focus point is on it
 * (for refocus: at its depth); of several, those of about the largest size are. A state changes
 * only after it has been contradicted for 20 frames in a row; only a frame that changes the number
 * of faces is reported as it is.
 */
LUVO_API int32_t TOV_LUVO_GetFaceFocusStates(LuvoContext* ctx, int32_t out[LUVO_MAX_FACES + 1]);

/* Calls without effect, for hosts that make them */

/* Accepts any distance. */
LUVO_API int32_t TOV_LUVO_SetMeasurdistance(LuvoContext* ctx, float distance);

/* These two write LUVO_UNSUPPORTED to *error, if given, and return null. */
LUVO_API ImageDesc* TOV_LUVO_GenStereoDepthMap(LuvoContext* ctx, const void* unused1,
                                               const void* unused2, int32_t* error);
LUVO_API ImageDesc* TOV_LUVO_GenBokehMask(LuvoContext* ctx, const void* unused1,
                                          const void* unused2, const void* unused3,
                                          const void* unused4, int32_t* error);

/* Writes (0, 0). */
LUVO_API int32_t TOV_LUVO_GetPosPoint(int32_t point[2]);

/* These three return 0. */
LUVO_API int32_t TOV_LUVO_GetMinBlurRange(void);
LUVO_API int32_t TOV_LUVO_GetDMax(void);
LUVO_API int32_t TOV_LUVO_GetDMin(void);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* LUVOLENS_LUVOLENS_H_ */
