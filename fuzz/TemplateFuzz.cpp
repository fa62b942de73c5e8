// A template file (templates/*.json), read beside the shipped assets and templates and checked
// by the dry build every template gets at start; whatever it holds, nothing of it is kept after.
#include "AssetFileFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  cs_fuzz::InitializeAssetFileTarget();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return cs_fuzz::LoadOneAssetFile("templates", "template", data, size);
}
