// The picture and glTF decoders compiled into the fuzzers from their headers, so that libFuzzer's
// coverage and the sanitizers reach inside them (the distribution's shared builds of them are not
// instrumented). The glTF header brings in the picture reader and writer, whose implementations
// may appear only once.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
