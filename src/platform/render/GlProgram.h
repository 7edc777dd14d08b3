#pragma once
// One compiled and linked shader program, with its uniform locations looked up once and kept.
// Private to src/platform/render.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <unordered_map>

namespace rw {

struct GlProgram {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> uniforms;

    /// Compiles and links the two stages; false with the compiler's or linker's reason. `defines`
    /// ("#define NAME VALUE" lines) go into the fragment stage right after its #version line.
    bool build(const char* vertexSource, const char* fragmentSource, std::string* error,
               const std::string& defines = {});
    /// The location of a uniform (-1 when the program does not use it).
    GLint u(const char* name);

    /// How many programs were built so far in this process (each build starts the driver's
    /// compiler, which stays in memory until it is released).
    static uint64_t buildsSoFar();
};

}  // namespace rw
