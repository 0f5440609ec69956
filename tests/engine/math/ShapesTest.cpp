// Color, Color32, Bounds and Rect.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Color32.h"
#include "engine/math/Rect.h"

TEST(Color, LerpClampsAndBytesRound) {
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), 2.0f), Color::red());
  EXPECT_EQ(Color::Lerp(Color::clear(), Color::red(), -1.0f), Color::clear());
  EXPECT_EQ(Color::white().WithAlpha(0.25f), Color(1, 1, 1, 0.25f));
  // The product is taken per channel, alpha included, so 1 * 0 gives alpha 0.
  EXPECT_EQ(Color(0.5f, 1, 0, 1) * Color(0.5f, 0.5f, 1, 0), Color(0.25f, 0.5f, 0, 0));

  // Channels are clamped before scaling, so 2 becomes 255, and 0.5 * 255 = 127.5 rounds up to 128.
  EXPECT_EQ(Color32(Color(1, 0, 0.5f, 2)), Color32(255, 0, 128, 255));
  // NaN becomes 0 like a negative channel. Rounding is to the nearest byte: 0.999 * 255 is about
  // 254.7, giving 255, and 0.0019 * 255 is about 0.48, giving 0.
  EXPECT_EQ(Color32(Color(-1, std::nanf(""), 0.999f, 0.0019f)), Color32(0, 0, 255, 0));
  EXPECT_EQ(Color32(10, 20, 30, 255).ToColor().a, 1.0f);
}

TEST(Bounds, MinMaxEncapsulateContains) {
  // The constructor takes the centre and the full size, while extents holds half the size.
  Bounds b({1, 2, 3}, {2, 4, 6});
  EXPECT_EQ(b.extents, Vector3(1, 2, 3));
  EXPECT_EQ(b.min(), Vector3(0, 0, 0));
  EXPECT_EQ(b.max(), Vector3(2, 4, 6));
  EXPECT_TRUE(b.Contains({2, 4, 6}));  // faces are inside
  EXPECT_FALSE(b.Contains({2.01f, 4, 6}));

  b.Encapsulate(Vector3{-2, 1, 1});
  EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
  EXPECT_EQ(b.max(), Vector3(2, 4, 6));
  // This box spans 9 to 11 on x and -1 to 1 on y and z, so it moves only the x maximum and the y
  // and z minimums.
  b.Encapsulate(Bounds({10, 0, 0}, {2, 2, 2}));
  EXPECT_EQ(b.max(), Vector3(11, 4, 6));
  EXPECT_EQ(b.min(), Vector3(-2, -1, -1));

  Bounds s;
  s.SetMinMax({-1, -1, -1}, {3, 1, 1});
  EXPECT_EQ(s.center, Vector3(1, 0, 0));
  EXPECT_EQ(s.size(), Vector3(4, 2, 2));
  // The second box starts at 4 - 1 = 3 on x, exactly where s ends.
  EXPECT_TRUE(s.Intersects(Bounds({4, 0, 0}, {2, 2, 2})));  // touching
  EXPECT_FALSE(s.Intersects(Bounds({5, 0, 0}, {1, 1, 1})));
  EXPECT_EQ(s.ClosestPoint({10, 0.5f, -5}), Vector3(3, 0.5f, -1));
  // Expand adds to the full size, so each face moves out by half the amount, here 1.
  s.Expand(2);
  EXPECT_EQ(s.size(), Vector3(6, 4, 4));
}

TEST(Rect, EdgesAndContains) {
  const Rect r(10, 20, 30, 40);
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), Vector2(25, 40));
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);
  struct Case {
    Vector2 p;
    bool inside;
  };
  // The minimum edges belong to the rectangle and the maximum edges do not: x = 10 is inside, x =
  // 40 is outside.
  const Case cases[] = {{{10, 20}, true},  {{39.9f, 59.9f}, true}, {{40, 30}, false},
                        {{20, 60}, false}, {{9.9f, 30}, false},    {{25, 40}, true}};
  for (const Case& c : cases) EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;

  // With negative sizes this covers the same area as r, but a point counts as inside only when the
  // extra argument allows inverted rectangles.
  const Rect inverted(40, 60, -30, -40);
  EXPECT_FALSE(inverted.Contains({25, 40}));
  EXPECT_TRUE(inverted.Contains({25, 40}, true));
  EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
  EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));  // shares only an edge
}
