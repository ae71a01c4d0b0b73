// The finished picture of each jigsaw, drawn with the asset pack: once every piece sits on its
// spot, the grey outline of the object is covered by the pieces, so no grey shows beside or
// between them, and the pieces do not stick out far past the outline either.
#include "jigsaw_fixture.h"

#include "engine/texture.h"

namespace jigsaw {
namespace {

// Alpha (0..255) of a sprite's picture at a world point; 0 outside it or without pixels.
int AlphaAt(const eng::Sprite* s, Vec2 world) {
  const eng::Texture2D* t = s->getTexture();
  const eng::Image* img = t ? t->getImage() : nullptr;
  if (!img || !s->isVisible()) return 0;
  const Vec2 local = s->convertToNodeSpace(world);
  const eng::Rect r = s->getTextureRect();
  if (local.x < 0 || local.y < 0 || local.x >= r.size.width || local.y >= r.size.height) return 0;
  const int x = int(r.origin.x + local.x), y = int(r.origin.y + r.size.height - 1 - local.y);
  if (x < 0 || y < 0 || x >= img->width() || y >= img->height()) return 0;
  return img->pixel(x, y).a;
}

const char* OutlineOf(Member m) {
  switch (m) {
    case Member::Cake: return "Phase6_Popup_shadow.png";
    case Member::Vase: return "Phase8_vase-shadow.png";
    case Member::Necklace: return "Neckless_shadow_Back.png";
  }
  return "";
}

class FinishedPicture : public JigsawTest, public ::testing::WithParamInterface<MemberInfo> {};

TEST_P(FinishedPicture, ThePiecesCoverTheOutline) {
  Open(GetParam());
  const eng::Sprite* outline = nullptr;
  for (eng::Node* c : popup->getChildren())
    if (auto* s = dynamic_cast<eng::Sprite*>(c); s && s->getFileName() == OutlineOf(member.member)) outline = s;
  ASSERT_NE(outline, nullptr) << OutlineOf(member.member);
  if (!outline->getTexture() || !outline->getTexture()->getImage()) GTEST_SKIP() << "no pictures in the pack";
  for (int i = 0; i < member.pieces; ++i) ASSERT_GE(DragHomeUntilPlaced(i), 0) << i;
  Driver::advance(1.0);   // the pieces' snap and pulse are over; the praise still runs
  ASSERT_TRUE(popup->isComplete());

  // Sample the outline's box every 3 points: grey that no piece covers, and piece that lies
  // outside the outline.
  const eng::Rect box = outline->getBoundingBox();
  int grey = 0, greyShowing = 0, piece = 0, pieceOutside = 0;
  for (float y = box.minY(); y < box.maxY(); y += 3) {
    for (float x = box.minX(); x < box.maxX(); x += 3) {
      const Vec2 w = popup->convertToWorldSpace(Vec2(x, y));
      int cover = 0;
      for (int i = 0; i < member.pieces; ++i) cover = std::max(cover, AlphaAt(popup->getBoardPiece(i), w));
      const int a = AlphaAt(outline, w);
      if (a > 200) {
        ++grey;
        if (cover < 128) ++greyShowing;
      }
      if (cover > 200) {
        ++piece;
        if (a < 20) ++pieceOutside;
      }
    }
  }
  ASSERT_GT(grey, 100);
  EXPECT_LT(greyShowing, grey / 50) << member.name << ": " << greyShowing << " of " << grey
                                    << " outline samples show grey around the finished pieces";
  EXPECT_LT(pieceOutside, piece / 20) << member.name << ": " << pieceOutside << " of " << piece
                                      << " piece samples lie outside the outline";
}

INSTANTIATE_TEST_SUITE_P(Members, FinishedPicture, ::testing::ValuesIn(Members()),
                         [](const ::testing::TestParamInfo<MemberInfo>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace jigsaw
