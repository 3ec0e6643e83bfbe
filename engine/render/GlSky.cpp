/*
 * Paints a sky over the whole view with a single triangle, passing the program the inverse
 * view-projection matrix and the colours, disc and stars of the pass's render settings. Init must
 * come first: it takes over the program, which the destructor deletes, and looks up the uniforms
 * that each Draw fills. Until then, or when the settings ask for no sky, Draw changes no GL state.
 */
#include "engine/render/GlSky.h"

#include <cmath>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine {

GlSky::~GlSky() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

bool GlSky::Init(uint32_t program) {
  program_ = program;
  if (!program_) return false;
  // No attributes are set up, but a core profile refuses to draw without a vertex array bound.
  glGenVertexArrays(1, &vao_);
  inv_view_proj_ = glGetUniformLocation(program_, "u_inv_view_proj");
  horizon_ = glGetUniformLocation(program_, "u_horizon");
  zenith_ = glGetUniformLocation(program_, "u_zenith");
  disc_color_ = glGetUniformLocation(program_, "u_disc_color");
  disc_dir_ = glGetUniformLocation(program_, "u_disc_dir");
  disc_cos_ = glGetUniformLocation(program_, "u_disc_cos");
  stars_ = glGetUniformLocation(program_, "u_stars");
  return true;
}

bool GlSky::Draw(const CameraPass& pass) {
  const RenderSettings& rs = *pass.settings;
  if (!program_ || !rs.sky) return false;
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(program_);
  const Mat4 inv = glm::inverse(pass.view_proj);
  glUniformMatrix4fv(inv_view_proj_, 1, GL_FALSE, glm::value_ptr(inv));
  glUniform3f(horizon_, rs.sky_horizon.r, rs.sky_horizon.g, rs.sky_horizon.b);
  glUniform3f(zenith_, rs.sky_zenith.r, rs.sky_zenith.g, rs.sky_zenith.b);
  glUniform3f(disc_color_, rs.sky_disc_color.r, rs.sky_disc_color.g, rs.sky_disc_color.b);
  // Without a sun the disc sits straight overhead.
  const Vec3 dir = pass.lights.has_sun ? pass.lights.sun_direction : vec3::up;
  glUniform3fv(disc_dir_, 1, glm::value_ptr(dir));
  // The size is the disc's full width in degrees, so half of it is the limit: 2 degrees gives
  // cos(1°), about 0.99985.
  glUniform1f(disc_cos_, std::cos(rs.sky_disc_size * 0.5f * kDeg2Rad));
  glUniform1f(stars_, rs.sky_stars);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  // Depth testing and writing are turned back on here, while blending and culling stay off for
  // whatever draws next.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  return true;
}

}  // namespace engine
