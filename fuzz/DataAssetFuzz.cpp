// A data asset file (data/*.json), read beside the shipped assets and templates, which its fields
// may name; whatever it holds, nothing of it is kept after.
#include "AssetFileFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::InitializeAssetFileTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return cs_fuzz::LoadOneAssetFile("data", "asset file", data, size);
}
