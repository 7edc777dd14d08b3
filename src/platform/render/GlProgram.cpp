/*
 * Compiles shader sources into a linked program and finds its uniforms by name. build can insert
 * #define lines, which is how one fragment source yields several variants; u answers from its map
 * after the first lookup.
 */
#include "platform/render/GlProgram.h"

namespace rw {

namespace {

bool shaderOk(GLuint s, std::string* error) {
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return true;
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    return false;
}

uint64_t g_builds = 0;  // GL is driven from one thread

}  // namespace

uint64_t GlProgram::buildsSoFar() {
    return g_builds;
}

GLint GlProgram::u(const char* name) {
    auto it = uniforms.find(name);
    if (it != uniforms.end()) return it->second;
    // A name the program does not use is kept as -1 too, so it is asked for once, and glUniform
    // calls ignore that location.
    GLint loc = glGetUniformLocation(id, name);
    uniforms.emplace(name, loc);
    return loc;
}

bool GlProgram::build(const char* vs, const char* fs, std::string* error, const std::string& defines) {
    ++g_builds;
    std::string fragment = fs;
    if (!defines.empty()) {
        // #version has to stay ahead of the defines, so they go after the first line break, or at
        // the end if there is none.
        size_t afterVersion = fragment.find('\n');
        fragment.insert(afterVersion == std::string::npos ? fragment.size() : afterVersion + 1, defines);
    }
    const char* fragmentSource = fragment.c_str();
    GLuint v = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(v, 1, &vs, nullptr);
    glCompileShader(v);
    GLuint f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(f, 1, &fragmentSource, nullptr);
    glCompileShader(f);
    bool ok = shaderOk(v, error) && shaderOk(f, error);
    if (ok) {
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        GLint linked = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &linked);
        if (!linked) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            if (error) *error = std::string("shader link failed: ") + log;
            ok = false;
        }
    }
    // An attached shader lives on until its program is deleted, so only the handles are given up
    // here.
    glDeleteShader(v);
    glDeleteShader(f);
    return ok;
}

}  // namespace rw
