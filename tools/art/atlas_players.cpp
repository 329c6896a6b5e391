// Rows 5..9: the four teams' bombers walking in four directions, the grave and the helmet
// that closes while a player appears.
#include <QPainterPath>
#include <cmath>

#include "tools/art/art.h"

namespace detonia::art {

namespace {

// Draws the walking frames of rows 5 to 8 and the grave and closing helmet of row 9. DrawPlayers
// picks team, direction and step, and Player passes them to PaintPlayer, which builds the figure
// from back to front so that later parts hide the joins of earlier ones. Left is not a direction
// of its own but a mirrored right. The small helpers set their own pen and brush and mostly leave
// them set, so each part must choose its own before drawing.
enum class Facing { Down, Up, Right };

// These stay the same for every team; the team's colour goes into the body, limbs, pack and
// helmet.
const QColor BootColour(52, 40, 38);
const QColor GloveColour(238, 236, 228);
const QColor GlassTop(140, 220, 250);
const QColor GlassBottom(30, 80, 160);

// The edge is a dark shade of the part's own colour, so it follows the team without a separate
// table.
QPen Seam(const QColor& c) {
  QPen pen(Shade(c, -0.6), 0.8);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

void Glove(QPainter& p, QPointF c) {
  p.setPen(Seam(GloveColour));
  p.setBrush(Ball(c, 2.3, GloveColour));
  p.drawEllipse(c, 2.3, 2.3);
}

void Boot(QPainter& p, QPointF c, double rx, double ry) {
  p.setPen(Qt::NoPen);
  p.setBrush(Ball(c, rx, BootColour));
  p.drawEllipse(c, rx, ry);
}

// Returned as a path rather than drawn, so the visor and the ridge can be cut to the helmet's
// shape.
QPainterPath Dome(QPointF c, double r) {
  QPainterPath d;
  d.addEllipse(c, r, r * 0.96);
  return d;
}

// `shape` is the glass to paint, `box` the whole opening. Gradient and glint are placed by the
// box, so they stay put while a partly lowered visor grows.
void Glass(QPainter& p, const QPainterPath& shape, const QRectF& box) {
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, GlassTop);
  g.setColorAt(1, GlassBottom);
  p.setPen(QPen(QColor(20, 30, 60), 0.9));
  p.setBrush(g);
  p.drawPath(shape);
  // The glint stays on the glass however far the visor is down.
  p.save();
  // In the closing helmet the glint lies about 3.7 below the top of the opening. The second
  // frame's glass ends at about 1.7 and hides it; the third ends at about 3.9 and starts to show
  // it.
  p.setClipPath(shape);
  p.setPen(QPen(QColor(235, 248, 255), 1.1, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(box.topLeft() + QPointF(box.width() * 0.2, box.height() * 0.3),
             box.topLeft() + QPointF(box.width() * 0.38, box.height() * 0.3));
  p.restore();
}

void HelmetSide(QPainter& p, QPointF c, double r, const QColor& colour) {
  p.setPen(Seam(colour));
  p.setBrush(Ball(c, r, colour));
  p.drawPath(Dome(c, r));
  QPainterPath visor;
  const QRectF box(c.x() + 0.1 * r, c.y() - 0.34 * r, r, 0.86 * r);
  visor.addRoundedRect(box, 0.3 * r, 0.3 * r);
  // The box runs 0.1 r past the front of the helmet. Cutting it with a dome 0.6 smaller removes
  // that and leaves a thin rim of helmet around the glass.
  Glass(p, visor.intersected(Dome(c, r - 0.6)), box);
}

void HelmetBack(QPainter& p, QPointF c, double r, const QColor& colour) {
  p.setPen(Seam(colour));
  p.setBrush(Ball(c, r, colour));
  p.drawPath(Dome(c, r));
  // A ridge down the back and two vents.
  p.setPen(Qt::NoPen);
  p.setBrush(Shade(colour, -0.2));
  // The strip is as tall as a full circle while the dome is slightly flatter, so it must be cut or
  // it would stick out at top and bottom.
  p.drawPath(Dome(c, r).intersected([&] {
    QPainterPath s;
    s.addRect(QRectF(c.x() - 0.14 * r, c.y() - r, 0.28 * r, 2 * r));
    return s;
  }()));
  p.setBrush(Shade(colour, -0.55));
  for (double dx : {-0.45, 0.45}) p.drawEllipse(c + QPointF(dx * r, 0.45 * r), 0.14 * r, 0.1 * r);
}

// Body, arms and legs around the helmet. `step` is -1, 0 or 1: which foot is forward.
void PaintPlayer(QPainter& p, const QColor& team, Facing facing, int step) {
  const QColor limb = Shade(team, -0.22);
  // The helmet spans y from about 4.3 to 22.7 and the body starts at 20.5, so the helmet has to
  // come after the body to cover the neck.
  const QPointF head(20, 13.5);
  const double r = 9.6;
  if (facing == Facing::Right) {
    // Far limbs first, darker; near limbs last. A step spreads the feet and swings the arms.
    auto leg = [&](double hipX, double footX, double footY, const QColor& c) {
      p.setPen(QPen(Shade(c, -0.6), 5.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(hipX, 29), QPointF(footX, footY));
      p.setPen(QPen(c, 3.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(hipX, 29), QPointF(footX, footY));
      // The boot sits 1.4 ahead of the ankle, which points the toe to the right.
      Boot(p, QPointF(footX + 1.4, footY + 1.5), 3.7, 2.2);
    };
    auto arm = [&](double angle, const QColor& c) {
      const QPointF shoulder(20.5, 23);
      // Angle 0 hangs straight down and a positive one swings to the right: 0.75 puts the hand
      // about 4.2 forward and 4.5 down.
      const QPointF hand = shoulder + QPointF(std::sin(angle) * 6.2, std::cos(angle) * 6.2);
      p.setPen(QPen(Shade(c, -0.6), 4.8, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(shoulder, hand);
      p.setPen(QPen(c, 3.2, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(shoulder, hand);
      Glove(p, hand);
    };
    const QColor far = Shade(limb, -0.25);
    const double lift = step == 0 ? 0.0 : 0.8;
    // With step 1 the far foot goes to 14.4 and the near one to 25.6; with -1 they change places,
    // to 23.6 and 16.4. Standing keeps them 4.4 apart so that both legs show.
    leg(19, 19 - 4.6 * step - (step == 0 ? 1.2 : 0), 34.2 - lift, far);
    arm(-0.75 * step, far);
    // Pack on the back, then the body.
    p.setPen(Seam(team));
    p.setBrush(Shade(team, -0.3));
    // The pack reaches 2.5 under the body, which is painted next and hides the join.
    p.drawRoundedRect(QRectF(10, 21, 5.5, 8.5), 2, 2);
    p.setBrush(Ball(QPointF(19, 24), 8, team));
    p.drawRoundedRect(QRectF(13, 20.5, 14.5, 10.5), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 50, 35));
    p.drawRect(QRectF(13.3, 26.8, 13.9, 2));
    // The near leg follows the body and belt so that it overlaps them, while the far leg above
    // stays behind.
    leg(21, 21 + 4.6 * step + (step == 0 ? 1.2 : 0), 34.6, limb);
    HelmetSide(p, head + QPointF(0.5, 0), r, team);
    arm(0.75 * step, limb);
    return;
  }

  // Front and back: the forward foot reaches lower, the other lifts.
  for (int side : {-1, 1}) {
    // Subtracted from the foot's height, so a negative lift moves it down the picture. Standing
    // feet are at 35.4; in a step the forward one is at 36.3 and the other at 34.4.
    const double lift = step == 0 ? 0 : (side == step ? -0.9 : 1.0);
    const QPointF foot(20 + side * 4.2, 35.4 - lift);
    p.setPen(Seam(limb));
    p.setBrush(limb);
    p.drawRoundedRect(QRectF(foot.x() - 2.4, 29, 4.8, foot.y() - 29), 1.5, 1.5);
    Boot(p, foot + QPointF(0, facing == Facing::Down ? 0.3 : -0.3), 3.3, 2.1);
  }
  // Arms swing against the legs.
  for (int side : {-1, 1}) {
    // The arm beside the forward foot shrinks from 6.5 to 5.3 and the other grows to 7.5, which
    // reads as a swing seen from the front. The glove uses the same lift to stay on the arm's end.
    const double lift = step == 0 ? 0 : (side == step ? 1.2 : -1.0);
    const QPointF shoulder(20 + side * 8.8, 22.5);
    p.setPen(Seam(limb));
    p.setBrush(limb);
    p.drawRoundedRect(QRectF(shoulder.x() - 2.2, shoulder.y(), 4.4, 6.5 - lift), 2, 2);
    Glove(p, QPointF(shoulder.x(), shoulder.y() + 6.8 - lift));
  }
  p.setPen(Seam(team));
  p.setBrush(Ball(QPointF(19, 24), 8, team));
  // Painted after the limbs, so it covers the tops of the legs and the inner edges of the arms.
  p.drawRoundedRect(QRectF(12.5, 20.5, 15, 10.5), 4.5, 4.5);
  p.setPen(Qt::NoPen);
  if (facing == Facing::Down) {
    p.setBrush(QColor(70, 50, 35));
    p.drawRect(QRectF(12.8, 26.8, 14.4, 2));
    p.setBrush(QColor(235, 200, 70));
    p.drawRect(QRectF(18.6, 26.5, 2.8, 2.6));
    PaintHelmet(p, head, r, team, 0.0);
  } else {
    // A pack on the back in a darker shade keeps the team colour.
    p.setPen(Seam(team));
    p.setBrush(Shade(team, -0.3));
    p.drawRoundedRect(QRectF(14.5, 21.5, 11, 8.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Shade(team, -0.05));
    p.drawRect(QRectF(15.5, 22.5, 9, 1.6));
    HelmetBack(p, head, r, team);
  }
}

QImage Player(const QColor& team, Facing facing, int step) {
  return DrawSprite([&](QPainter& p) { PaintPlayer(p, team, facing, step); }, 3, 500);
}

void Grave(QPainter& p) {
  const QColor stone(140, 138, 134);
  const QColor wood(150, 100, 55);
  p.setBrush(Ball(QPointF(20, 33), 15, stone));
  p.drawEllipse(QPointF(20, 33), 15.0, 5.0);
  // The upright comes first, so the crossbar and its outline lie over it. The nail below sits
  // where the two centre lines meet.
  for (const QRectF& beam : {QRectF(17.5, 5, 5, 29), QRectF(9.5, 11, 21, 5)}) {
    p.setPen(QPen(Shade(wood, -0.55), 0.9));
    p.setBrush(wood);
    p.drawRect(beam);
    p.setPen(Qt::NoPen);
    p.setBrush(Shade(wood, 0.3));
    p.drawRect(QRectF(beam.left() + 0.8, beam.top() + 0.8, beam.width() - 1.6, 1.0));
  }
  p.setBrush(QColor(60, 55, 50));
  p.drawEllipse(QPointF(20, 13.5), 1.0, 1.0);
}

}  // namespace

// `open` runs from 0, glass fully down, to 1, no glass at all. The face is painted in each case
// and the glass then covers it from the top.
void PaintHelmet(QPainter& p, QPointF c, double r, const QColor& colour, double open) {
  p.setPen(Seam(colour));
  p.setBrush(Ball(c, r, colour));
  p.drawPath(Dome(c, r));
  const QRectF face(c.x() - 0.7 * r, c.y() - 0.3 * r, 1.4 * r, 0.82 * r);
  p.setPen(QPen(Shade(colour, -0.6), 0.9));
  p.setBrush(QColor(34, 28, 40));
  p.drawRoundedRect(face, 0.32 * r, 0.32 * r);
  p.setPen(Qt::NoPen);
  for (double side : {-1.0, 1.0}) {
    const QPointF eye = face.center() + QPointF(side * 0.28 * r, 0.02 * r);
    p.setBrush(QColor(245, 245, 240));
    p.drawEllipse(eye, 0.13 * r, 0.19 * r);
    p.setBrush(QColor(20, 20, 25));
    p.drawEllipse(eye + QPointF(0.03 * r, 0.04 * r), 0.07 * r, 0.1 * r);
  }
  if (open < 1.0) {
    // The glass slides down from the top of the opening.
    QPainterPath visor;
    // The same rounded shape as the opening, so the glass fits its corners exactly.
    visor.addRoundedRect(face, 0.32 * r, 0.32 * r);
    QPainterPath cover;
    // The extra margins make both ends come out right: at 0 the cover passes the bottom by 0.5, at
    // 0.5 it ends exactly halfway, and near 1 it stops just above the opening.
    cover.addRect(QRectF(face.left() - 1, face.top() - 1, face.width() + 2,
                         (face.height() + 1) * (1.0 - open) + 0.5));
    Glass(p, visor.intersected(cover), face);
  }
}

void DrawPlayers(Atlas& atlas) {
  // Phase 0 stands still and the other two put opposite feet forward.
  static const int steps[] = {0, -1, 1};
  for (int team = 1; team <= 4; ++team) {
    const int row = 4 + team;
    for (int phase = 0; phase < 3; ++phase) {
      const QColor c = TeamColour(team);
      atlas.Sprite(phase, row, Player(c, Facing::Down, steps[phase]));
      atlas.Sprite(3 + phase, row, Player(c, Facing::Up, steps[phase]));
      // Painted once and used twice. The left view is a sideways flip, so its light and shade are
      // flipped too.
      const QImage right = Player(c, Facing::Right, steps[phase]);
      atlas.Sprite(6 + phase, row, right);
      atlas.Sprite(9 + phase, row, right.mirrored(true, false));
    }
  }
  atlas.Sprite(0, 9, DrawSprite(Grave, 5, 900));
  for (int i = 0; i < 7; ++i)
    atlas.Sprite(1 + i, 9,
                 DrawSprite(
                     [i](QPainter& p) {
                       // Seven frames take open from 1.0 down to 0.0 in sixths; the fourth, i = 3,
                       // is half closed.
                       PaintHelmet(p, QPointF(20, 21), 15, QColor(150, 150, 158), 1.0 - i / 6.0);
                     },
                     3, 901));
}

}  // namespace detonia::art
