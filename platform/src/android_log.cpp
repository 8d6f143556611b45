// Desktop stand-in: each entry is one line on standard error.
#include "platform/android_log.h"

#include <cstdarg>
#include <cstdio>

// NOLINTNEXTLINE(bugprone-reserved-identifier): the name is the platform's.
int __android_log_print(int priority, const char* tag, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  flockfile(stderr);
  std::fprintf(stderr, "%c/%s: ", priority >= kAndroidLogError ? 'E' : 'I', tag);
  const int written = std::vfprintf(stderr, format, arguments);
  std::fputc('\n', stderr);
  funlockfile(stderr);
  va_end(arguments);
  return written;
}
