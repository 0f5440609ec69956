// A material's alpha faded by a tween, as cut pieces fade before they go.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/log/Debug.h"
#include "engine/render/Material.h"
#include "engine/tween/ObjectTweens.h"

namespace {

TEST(TweenMaterial, FadesTheMainColourAlphaOnly) {
  Debug::SetConsoleEnabled(false);
  Engine::Reset();
  auto material = std::make_shared<Material>();
  material->SetColor({0.5f, 0.25f, 1.0f, 1.0f});
  int completed = 0;
  TweenFade(material, 0.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
  Engine::Frame(0.25f);
  EXPECT_FLOAT_EQ(material->color().a, 0.5f);
  Engine::Frame(0.25f);
  EXPECT_EQ(material->color().a, 0.0f);
  EXPECT_FLOAT_EQ(material->color().g, 0.25f);
  EXPECT_EQ(completed, 1);
  Engine::Reset();
}

}  // namespace
