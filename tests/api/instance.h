#pragma once

#include <gtest/gtest.h>
#include <luvolens/luvolens.h>

namespace luvolens::test {

// An instance of the library, with the per-frame record that a host would keep beside it.
class Instance {
 public:
  Instance() {
    EXPECT_EQ(TOV_LUVO_Init(&ctx_), LUVO_OK);
    TOV_LUVO_GetDefaultParam(&param);
  }
  Instance(const Instance&) = delete;
  ~Instance() { TOV_LUVO_Uninit(&ctx_); }

  operator LuvoContext*() const { return ctx_; }
  LuvoContext* operator->() const { return ctx_; }

  int32_t Process(const ImageDesc& main, const ImageDesc& aux, ImageDesc& out) const {
    return TOV_LUVO_Process(ctx_, &main, &aux, &out, &param);
  }

  RefocusParam param = {};

 private:
  LuvoContext* ctx_ = nullptr;
};

}  // namespace luvolens::test
