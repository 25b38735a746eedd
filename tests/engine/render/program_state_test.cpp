// Program state uniform values of every kind reach the shader (headless GL, skipped without a
// context): each case draws with a one-uniform program and probes the colour it produces.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/GLHeaders.h"
#include "engine/render/ProgramState.h"
#include "engine/render/Shaders.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace ve {
namespace {

using test::near;
using test::rectQuad;

// Builds a small fragment shader around one uniform, sets that uniform through a ProgramState,
// draws a quad over the whole frame with it and compares a probed pixel with the expected colour.
// A case supplies the GLSL declaration, the expression that turns the uniform into a colour, and
// the setter under test, so a value lost or misplaced on the way to GL appears as a wrong colour.
// The setter runs before the frame begins, and the state stays referenced until the frame has
// ended. A separate test without GL checks how values are stored and replaced.
struct UniformCase {
    std::string name;
    std::string declaration;  // of u_value
    std::string colour;       // expression for gl_FragColor
    // Must store its value under the name u_value, which is the name the declaration gives the
    // uniform.
    std::function<void(ProgramState&)> set;
    // The pixel after blending over the frame, not the raw shader output, which is why the vec4
    // case expects alpha 255 although its shader writes 0.5.
    Color4B expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of UniformCase; without it a failing case would be printed as raw bytes.
void PrintTo(const UniformCase& c, std::ostream* os) {
    *os << "a " << c.name << " uniform";
}

class UniformKinds : public test::GLTest, public ::testing::WithParamInterface<UniformCase> {};

TEST_P(UniformKinds, ValueReachesTheShader) {
    const UniformCase& c = GetParam();
    // The precision line comes before the declaration because GLSL ES fragment shaders have no
    // default float precision, and a float, vector or matrix uniform declared ahead of it would
    // not compile there.
    std::string frag = "precision mediump float;\n" + c.declaration +
                       "\nvarying vec2 v_texCoord;\nuniform sampler2D u_texture;\n"
                       "void main() { gl_FragColor = " +
                       c.colour + "; }\n";
    RefPtr<GLProgram> program =
        GLProgram::createWithSources(shaders::kPositionTextureColorVert, frag);
    ASSERT_TRUE(program);
    RefPtr<ProgramState> state = ProgramState::create(program.get());
    c.set(*state);
    // Checked before drawing, so a setter that stored nothing fails here rather than as an
    // unexplained colour.
    ASSERT_TRUE(state->hasUniforms());
    renderer_->beginFrame();
    renderer_->addQuad(0, rectQuad(0, 0, kSize, kSize), nullptr, state.get(), {});
    renderer_->endFrame();
    EXPECT_TRUE(near(test::probe(frame(), 20, 20), c.expected));
}

// GL reads matrices column by column, so index 2 is row 2 of column 0. The shader shows u_value[0]
// as rgb, giving blue 0.5 * 255, about 128.
const float kMat3[9] = {0, 0, 0.5f, 0, 0, 0, 0, 0, 0};  // column 0 = (0, 0, 0.5)
// Index 4 is column 1, row 0: u_value[1].xyz is (1, 0, 0), full red. Reading the array by rows
// would put the 1 in column 0 and show black.
const float kMat4[16] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

INSTANTIATE_TEST_SUITE_P(
    Kinds, UniformKinds,
    ::testing::Values(UniformCase{"float",
                                  "uniform float u_value;",
                                  "vec4(u_value, 0.0, 0.0, 1.0)",
                                  [](ProgramState& s) { s.setUniformFloat("u_value", 0.5f); },
                                  {128, 0, 0, 255}},
                      UniformCase{"vec2",
                                  "uniform vec2 u_value;",
                                  "vec4(u_value, 0.0, 1.0)",
                                  [](ProgramState& s) { s.setUniformVec2("u_value", 0.25f, 1.0f); },
                                  {64, 255, 0, 255}},
                      UniformCase{"vec3",
                                  "uniform vec3 u_value;",
                                  "vec4(u_value, 1.0)",
                                  [](ProgramState& s) { s.setUniformVec3("u_value", 0, 0.5f, 1); },
                                  {0, 128, 255, 255}},
                      UniformCase{
                          "vec4",
                          "uniform vec4 u_value;",
                          "u_value",
                          [](ProgramState& s) { s.setUniformVec4("u_value", 0.5f, 0.5f, 0, 0.5f); },
                          {128, 128, 0, 255}},  // (0.5, 0.5, 0) + black * 0.5
                      UniformCase{"mat3",
                                  "uniform mat3 u_value;",
                                  "vec4(u_value[0], 1.0)",
                                  [](ProgramState& s) { s.setUniformMat3("u_value", kMat3); },
                                  {0, 0, 128, 255}},
                      UniformCase{"mat4",
                                  "uniform mat4 u_value;",
                                  "vec4(u_value[1].xyz, 1.0)",
                                  [](ProgramState& s) { s.setUniformMat4("u_value", kMat4); },
                                  {255, 0, 0, 255}},
                      UniformCase{"int",
                                  "uniform int u_value;",
                                  "vec4(float(u_value) / 4.0, 0.0, 0.0, 1.0)",
                                  [](ProgramState& s) { s.setUniformInt("u_value", 2); },
                                  {128, 0, 0, 255}},
                      UniformCase{"sampler",
                                  "uniform sampler2D u_value;",
                                  "texture2D(u_value, v_texCoord)",
                                  [](ProgramState& s) {
                                      // A single-texel image gives the same colour whatever
                                      // v_texCoord is, so the case depends only on the right
                                      // texture being bound to u_value.
                                      s.setUniformTexture(
                                          "u_value",
                                          Texture2D::createWithImage(Image(1, 1, {0, 200, 0, 255})),
                                          1);
                                  },
                                  {0, 200, 0, 255}},
                      UniformCase{"callback",
                                  "uniform vec3 u_value;",
                                  "vec4(u_value, 1.0)",
                                  [](ProgramState& s) {
                                      // The callback uploads the value itself. glUniform3f writes
                                      // to the program in use, so yellow appears only if the
                                      // callback runs with this program bound and with the
                                      // location of u_value.
                                      s.setUniformCallback("u_value", [](GLProgram*, int location) {
                                          glUniform3f(location, 1, 1, 0);
                                      });
                                  },
                                  {255, 255, 0, 255}}),
    [](const auto& info) { return info.param.name; });

TEST(ProgramStateValues, LaterValuesReplaceEarlierOnesOfTheSameName) {
    RefPtr<ProgramState> s = ProgramState::create(nullptr);
    EXPECT_FALSE(s->hasUniforms());
    s->setUniformFloat("u_alpha", 0.25f);
    s->setUniformFloat("u_alpha", 0.75f);
    // Asserted rather than expected, since the next line indexes the pointer, and a name that was
    // not set gives null, as u_hue shows below.
    ASSERT_NE(s->getUniformFloats("u_alpha"), nullptr);
    EXPECT_FLOAT_EQ(s->getUniformFloats("u_alpha")[0], 0.75f);
    EXPECT_EQ(s->getUniformFloats("u_hue"), nullptr);
    EXPECT_TRUE(s->hasUniforms());
    s->apply();  // no program: nothing to upload, and no crash
    AutoreleasePool::instance().drain();
}

}  // namespace
}  // namespace ve
