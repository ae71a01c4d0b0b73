"""More painters: the fairy's paper-doll parts, toys, design-popup pieces and river scenery."""
import math
import random

import cairo

from .canvas import (OUTLINE, shade, hue_color, rrect, ellipse, star_path, heart_path,
                     fill_stroke, flat, stroke, outlined_stroke, shine, text)
from .painters import PAINTERS, painter, col, lw_of, as_int, hue_or_color, cat_ears, kitten_marks
from . import objects


# ---------------------------------------------------------------- the fairy as paper doll (level 5)

@painter('face')
def face(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    mood = p.get('mood', 'happy')
    if p.get('kitten'):
        return kitten_face(ctx, w, h, p, lw, mood)
    ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
    fill_stroke(ctx, p.get('color') or '#ffd8b5', lw)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.3, h * 0.66, w * 0.07, h * 0.05)
        flat(ctx, '#ff8a80', 0.6)
    if p.get('eyes') == 'closed':
        for sx in (-1, 1):
            ctx.new_sub_path()
            ctx.arc(w / 2 + sx * w * 0.2, h * 0.45, w * 0.08, 0.2, math.pi - 0.2)
            stroke(ctx, OUTLINE, lw * 1.2)
    if mood == 'happy':
        ctx.new_sub_path()
        ctx.arc(w / 2, h * 0.62, w * 0.14, 0.2, math.pi - 0.2)
        stroke(ctx, OUTLINE, lw * 1.2)
    elif mood == 'tired':
        ctx.move_to(w * 0.42, h * 0.76)
        ctx.line_to(w * 0.58, h * 0.76)
        stroke(ctx, OUTLINE, lw * 1.2)
        for sx in (-1, 1):
            ctx.move_to(w / 2 + sx * w * 0.12, h * 0.34)
            ctx.line_to(w / 2 + sx * w * 0.28, h * 0.38)
        stroke(ctx, OUTLINE, lw)
    else:  # weird: a wavy mouth
        ctx.move_to(w * 0.4, h * 0.74)
        ctx.curve_to(w * 0.45, h * 0.7, w * 0.5, h * 0.8, w * 0.55, h * 0.74)
        ctx.curve_to(w * 0.58, h * 0.7, w * 0.6, h * 0.74, w * 0.62, h * 0.74)
        stroke(ctx, OUTLINE, lw * 1.2)


def kitten_face(ctx, w, h, p, lw, mood):
    """Tindlewick's face for the paper doll: her eyes are pictures of their own laid over it at
    0.3 and 0.7 of the width, 0.6 of the height; the muzzle, nose and whiskers sit below them."""
    fur = p.get('color') or '#ffb74d'
    ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
    fill_stroke(ctx, fur, lw)
    kitten_marks(ctx, w, h, lw, 0.84, smile=mood == 'happy')
    if p.get('eyes') == 'closed':
        for sx in (-1, 1):
            ctx.new_sub_path()
            ctx.arc(w / 2 + sx * w * 0.2, h * 0.58, w * 0.08, 0.2, math.pi - 0.2)
            stroke(ctx, OUTLINE, lw * 1.2)
    if mood == 'tired':
        ctx.move_to(w * 0.45, h * 0.87)
        ctx.line_to(w * 0.55, h * 0.87)
        stroke(ctx, OUTLINE, lw)
        for sx in (-1, 1):
            ctx.move_to(w / 2 + sx * w * 0.12, h * 0.45)
            ctx.line_to(w / 2 + sx * w * 0.28, h * 0.49)
        stroke(ctx, OUTLINE, lw)
    elif mood != 'happy':  # weird: a wavy mouth
        ctx.move_to(w * 0.43, h * 0.87)
        ctx.curve_to(w * 0.47, h * 0.84, w * 0.5, h * 0.9, w * 0.53, h * 0.86)
        ctx.curve_to(w * 0.55, h * 0.84, w * 0.56, h * 0.86, w * 0.57, h * 0.86)
        stroke(ctx, OUTLINE, lw)


@painter('body')
def body(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    skin = p.get('color') or '#ffd8b5'
    if p.get('kitten'):
        # her tail curls out behind, her arms and legs end in cream paws
        ctx.move_to(w * 0.6, h * 0.5)
        ctx.curve_to(w * 1.0, h * 0.55, w * 1.0, h * 0.2, w * 0.88, h * 0.1)
        outlined_stroke(ctx, skin, w * 0.08, w * 0.08 + 2 * lw)
        ellipse(ctx, w * 0.88, h * 0.1, w * 0.05, w * 0.05)
        fill_stroke(ctx, '#fff3e0', lw)
    for sx in (-1, 1):
        rrect(ctx, w / 2 + sx * w * 0.12 - w * 0.07, h * 0.55, w * 0.14, h * 0.43, w * 0.07)
        fill_stroke(ctx, skin, lw)
        rrect(ctx, w / 2 + sx * w * 0.36 - w * 0.06, h * 0.12, w * 0.12, h * 0.42, w * 0.06)
        fill_stroke(ctx, skin, lw)
    if p.get('kitten'):
        for sx in (-1, 1):
            ellipse(ctx, w / 2 + sx * w * 0.12, h * 0.95, w * 0.075, h * 0.03)
            fill_stroke(ctx, '#fff3e0', lw * 0.8)
            ellipse(ctx, w / 2 + sx * w * 0.36, h * 0.52, w * 0.065, h * 0.03)
            fill_stroke(ctx, '#fff3e0', lw * 0.8)
    rrect(ctx, w * 0.28, h * 0.05, w * 0.44, h * 0.55, w * 0.15)
    fill_stroke(ctx, p.get('color2') or '#fce4ec', lw)


@painter('hair')
def hair(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ffb300')
    style = p.get('style', 'top')
    if style == 'side':
        ctx.move_to(w * 0.5, h * 0.02)
        ctx.curve_to(w * 1.0, h * 0.3, w * 0.1, h * 0.6, w * 0.6, h * 0.98)
        ctx.curve_to(w * 0.0, h * 0.7, w * 0.0, h * 0.3, w * 0.5, h * 0.02)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
    elif style == 'back':
        ellipse(ctx, w / 2, h * 0.45, w * 0.46, h * 0.42)
        fill_stroke(ctx, c, lw)
        for i in range(5):
            ellipse(ctx, w * (0.15 + 0.175 * i), h * 0.86, w * 0.1, h * 0.1)
            fill_stroke(ctx, c, lw)
    else:
        if p.get('ears'):
            # a kitten's ears stand up out of the fur on top of her head
            for sx in (-1, 1):
                ctx.move_to(w / 2 + sx * w * 0.16, h * 0.6)
                ctx.line_to(w / 2 + sx * w * 0.38, h * 0.02 + lw)
                ctx.line_to(w / 2 + sx * w * 0.46, h * 0.7)
                ctx.close_path()
                fill_stroke(ctx, shade(c, 0.95), lw)
                ctx.move_to(w / 2 + sx * w * 0.22, h * 0.56)
                ctx.line_to(w / 2 + sx * w * 0.37, h * 0.16)
                ctx.line_to(w / 2 + sx * w * 0.41, h * 0.6)
                ctx.close_path()
                flat(ctx, '#ff8a80')
        ctx.move_to(w * 0.04, h * 0.95)
        ctx.curve_to(w * 0.0, h * 0.1, w * 1.0, h * 0.1, w * 0.96, h * 0.95)
        ctx.curve_to(w * 0.8, h * 0.6, w * 0.2, h * 0.6, w * 0.04, h * 0.95)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        for i in range(4):
            ctx.move_to(w * (0.25 + 0.15 * i), h * 0.3)
            ctx.curve_to(w * (0.2 + 0.15 * i), h * 0.5, w * (0.3 + 0.15 * i), h * 0.6, w * (0.25 + 0.15 * i), h * 0.7)
        stroke(ctx, shade(c, 0.75), lw * 0.7)


@painter('wingpart')
def wingpart(ctx, w, h, p):
    """One layer of the designable wings; variant 1 is the plain undesigned picture."""
    part = p.get('part', 'wing')
    v = as_int(p.get('variant'), 1)
    lw = lw_of(w, h) * 1.1
    c = (0.85, 0.85, 0.9) if v <= 1 else hue_color(v * 3 + {'bottom': 0, 'first': 1, 'wing': 2, 'top': 3, 'pattern': 4}.get(part, 0))
    a = 0.55 if v <= 1 else 0.9
    if part == 'pattern':
        rnd = random.Random(v)
        for i in range(14):
            x, y = rnd.uniform(0.1, 0.9) * w, rnd.uniform(0.15, 0.85) * h
            r = rnd.uniform(0.03, 0.07) * min(w, h) * 2
            if v % 3 == 0:
                star_path(ctx, x, y, r, r * 0.45)
            elif v % 3 == 1:
                ellipse(ctx, x, y, r * 0.7, r * 0.7)
            else:
                heart_path(ctx, x, y, r * 0.7)
            fill_stroke(ctx, c, lw * 0.6, alpha=a)
        return
    span = {'bottom': (0.45, 0.55, 0.95), 'first': (0.5, 0.05, 0.6), 'wing': (0.5, 0.02, 0.98),
            'top': (0.45, 0.05, 0.5)}.get(part, (0.5, 0.02, 0.98))
    cx = w / 2
    for sx in (-1, 1):
        ctx.move_to(cx, h * (span[1] + span[2]) / 2)
        ctx.curve_to(cx + sx * w * span[0] * 0.5, h * span[1] - h * 0.1, cx + sx * w * span[0] * 1.1, h * span[1],
                     cx + sx * w * span[0] * 0.95, h * (span[1] + span[2]) / 2)
        ctx.curve_to(cx + sx * w * span[0] * 0.9, h * span[2], cx + sx * w * span[0] * 0.3, h * span[2],
                     cx, h * (span[1] + span[2]) / 2)
        ctx.close_path()
        fill_stroke(ctx, c, lw, alpha=a)
        if v > 1:
            ellipse(ctx, cx + sx * w * span[0] * 0.55, h * (span[1] + span[2]) / 2, w * 0.05, h * 0.05)
            flat(ctx, '#ffffff', 0.7)


# ---------------------------------------------------------------- toys, props and tools

@painter('ball')
def ball(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#ef5350')
    r = min(w, h) / 2 - lw
    ellipse(ctx, w / 2, h / 2, r, r)
    fill_stroke(ctx, c, lw)
    ctx.save()
    ellipse(ctx, w / 2, h / 2, r, r)
    ctx.clip()
    ctx.rectangle(0, h / 2 - r * 0.18, w, r * 0.36)
    flat(ctx, '#ffffff')
    ctx.restore()
    ellipse(ctx, w / 2, h / 2, r, r)
    stroke(ctx, OUTLINE, lw)
    shine(ctx, w * 0.38, h * 0.3, r * 0.2, r * 0.12)


@painter('teddy')
def teddy(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#a1887f')
    s = min(w, h)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * s * 0.24, h * 0.16, s * 0.11, s * 0.11)
        fill_stroke(ctx, c, lw)
    ellipse(ctx, w / 2, h * 0.68, s * 0.3, s * 0.28)
    fill_stroke(ctx, c, lw)
    ellipse(ctx, w / 2, h * 0.34, s * 0.26, s * 0.23)
    fill_stroke(ctx, c, lw)
    ellipse(ctx, w / 2, h * 0.4, s * 0.1, s * 0.07)
    fill_stroke(ctx, shade(c, 1.3), lw * 0.6)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * s * 0.1, h * 0.3, s * 0.03, s * 0.03)
        flat(ctx, OUTLINE)
    ellipse(ctx, w / 2, h * 0.38, s * 0.03, s * 0.025)
    flat(ctx, OUTLINE)


@painter('moon')
def moon(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    r = min(w, h) * 0.45
    ctx.new_sub_path()
    ctx.arc(w / 2, h / 2, r, math.pi * 0.3, math.pi * 1.7)
    ctx.arc_negative(w / 2 + r * 0.45, h / 2, r * 0.8, math.pi * 1.45, math.pi * 0.55)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#fff59d', lw)


@painter('butterfly')
def butterfly(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ba68c8')
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.22, h * 0.35, w * 0.2, h * 0.22)
        fill_stroke(ctx, c, lw)
        ellipse(ctx, w / 2 + sx * w * 0.18, h * 0.68, w * 0.15, h * 0.16)
        fill_stroke(ctx, shade(c, 1.3), lw)
    rrect(ctx, w * 0.46, h * 0.22, w * 0.08, h * 0.6, w * 0.04)
    fill_stroke(ctx, OUTLINE, lw * 0.5)


@painter('mop')
def mop(ctx, w, h, p):
    """A mop whose stick starts at the top-left and whose head sits at the bottom."""
    lw = lw_of(w, h) * 1.2
    ctx.move_to(w * 0.12, h * 0.02)
    ctx.line_to(w * 0.55, h * 0.78)
    outlined_stroke(ctx, '#a1887f', max(5, w * 0.09), max(5, w * 0.09) + lw)
    rrect(ctx, w * 0.2, h * 0.76, w * 0.72, h * 0.08, 4)
    fill_stroke(ctx, '#42a5f5', lw)
    for i in range(8):
        x = w * (0.24 + 0.09 * i)
        ctx.move_to(x, h * 0.84)
        ctx.line_to(x + w * 0.02, h * 0.98)
    outlined_stroke(ctx, '#e0e0e0', lw * 1.4, lw * 2.4)


@painter('net')
def net(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    layer = p.get('layer', 'whole')
    cx, cy, rx, ry = w * 0.45, h * 0.3, w * 0.38, h * 0.25
    if layer in ('whole', 'bag'):
        ctx.move_to(cx - rx, cy)
        ctx.curve_to(cx - rx, cy + ry * 2.4, cx + rx, cy + ry * 2.4, cx + rx, cy)
        ctx.close_path()
        flat(ctx, '#e1f5fe', 0.5, preserve=True)
        stroke(ctx, OUTLINE, lw * 0.7)
        for i in range(1, 6):
            ctx.move_to(cx - rx + i * rx / 3, cy)
            ctx.line_to(cx - rx * 0.4 + i * rx / 6, cy + ry * 1.7)
        stroke(ctx, '#90a4ae', lw * 0.5)
    if layer in ('whole', 'rim'):
        ctx.move_to(cx + rx * 0.7, cy + ry * 0.7)
        ctx.line_to(w * 0.95, h * 0.98)
        outlined_stroke(ctx, '#8d6e63', max(5, w * 0.06), max(5, w * 0.06) + lw)
        ellipse(ctx, cx, cy, rx, ry)
        outlined_stroke(ctx, '#ffca28', lw * 1.6, lw * 3)


@painter('shard')
def shard(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    rnd = random.Random(as_int(p.get('seed'), 1))
    n = 5 + rnd.randint(0, 2)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rnd.uniform(-0.3, 0.3)
        r = rnd.uniform(0.32, 0.48)
        pts.append((w / 2 + math.cos(a) * w * r, h / 2 + math.sin(a) * h * r))
    ctx.move_to(*pts[0])
    for pt in pts[1:]:
        ctx.line_to(*pt)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#4db6ac', lw)
    ctx.move_to(w * 0.3, h * 0.4)
    ctx.line_to(w * 0.7, h * 0.45)
    stroke(ctx, shade(p.get('color') or '#4db6ac', 1.4), lw)


@painter('key')
def key(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ffb300')
    ctx.save()
    if p.get('turned'):
        ctx.translate(w / 2, h / 2)
        ctx.rotate(math.pi / 2)
        ctx.translate(-w / 2, -h / 2)
    r = min(w * 0.22, h * 0.45)
    ellipse(ctx, r + lw, h / 2, r, r)
    fill_stroke(ctx, c, lw)
    ellipse(ctx, r + lw, h / 2, r * 0.4, r * 0.4)
    flat(ctx, '#ffffff', 0.9)
    rrect(ctx, r * 1.8, h / 2 - r * 0.22, w - r * 1.8 - lw, r * 0.44, r * 0.1)
    fill_stroke(ctx, c, lw)
    for i in range(2):
        ctx.rectangle(w - lw - r * (0.4 + 0.6 * i), h / 2 + r * 0.2, r * 0.3, r * 0.45)
    fill_stroke(ctx, c, lw * 0.8)
    ctx.restore()


@painter('padlock')
def padlock(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    openness = as_int(p.get('open'), 0)
    lift = h * 0.08 * openness
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.38 - lift, w * 0.28, math.pi, 2 * math.pi)
    ctx.line_to(w * 0.78, h * 0.5 - lift)
    outlined_stroke(ctx, '#b0bec5', lw * 1.8, lw * 3.2)
    ctx.move_to(w * 0.22, h * 0.38 - lift)
    ctx.line_to(w * 0.22, h * 0.5)
    stroke(ctx, '#b0bec5', lw * 1.8)
    rrect(ctx, w * 0.1, h * 0.45, w * 0.8, h * 0.5, w * 0.12)
    fill_stroke(ctx, ('#ef5350', '#ffca28', '#66bb6a')[min(2, openness)], lw)
    ellipse(ctx, w / 2, h * 0.68, w * 0.08, w * 0.08)
    flat(ctx, OUTLINE)


@painter('clock')
def clock(ctx, w, h, p):
    lw = lw_of(w, h) * 1.4
    r = min(w, h) / 2 - lw * 2
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * r * 0.7, h / 2 - r * 0.85, r * 0.25, r * 0.2)
        fill_stroke(ctx, p.get('color') or '#ffca28', lw)
    ellipse(ctx, w / 2, h / 2, r, r)
    fill_stroke(ctx, p.get('color') or '#ffca28', lw)
    ellipse(ctx, w / 2, h / 2, r * 0.8, r * 0.8)
    fill_stroke(ctx, '#ffffff', lw * 0.6)
    ctx.move_to(w / 2, h / 2)
    ctx.line_to(w / 2, h / 2 - r * 0.6)
    ctx.move_to(w / 2, h / 2)
    ctx.line_to(w / 2 + r * 0.4, h / 2)
    stroke(ctx, OUTLINE, lw)
    text(ctx, '+5', w / 2, h / 2 + r * 0.4, r * 0.35, '#e53935', outline=None)


@painter('kitten')
def kitten(ctx, w, h, p):
    """The kitten fairy's face with a little crown, for popups."""
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#ffb74d')
    cat_ears(ctx, w, h, c, lw, (0.4, 0.45), (0.36, 0.1), (0.1, 0.28))
    ellipse(ctx, w / 2, h * 0.58, w * 0.42, h * 0.36)
    fill_stroke(ctx, c, lw)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.15, h * 0.52, w * 0.07, h * 0.08)
        fill_stroke(ctx, '#ffffff', lw * 0.6)
        ellipse(ctx, w / 2 + sx * w * 0.15, h * 0.54, w * 0.035, h * 0.045)
        flat(ctx, OUTLINE)
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.66, w * 0.08, 0.3, math.pi - 0.3)
    stroke(ctx, OUTLINE, lw)
    ctx.save()
    ctx.translate(w * 0.3, 0)
    objects.crown(ctx, w * 0.4, h * 0.22, {'color': '#ffd54f'})
    ctx.restore()


# ---------------------------------------------------------------- design popups

@painter('bowl')
def bowl(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    layer = p.get('layer', 'front')
    if layer == 'back':
        ellipse(ctx, w / 2, h * 0.3, w * 0.46, h * 0.18)
        fill_stroke(ctx, '#b39ddb', lw)
    elif layer == 'liquid':
        ellipse(ctx, w / 2, h * 0.35, w * 0.42, h * 0.2)
        flat(ctx, p.get('color') or '#b3e5fc', 0.9)
    elif layer == 'rim':
        ellipse(ctx, w / 2, h / 2, w * 0.47, h * 0.35)
        outlined_stroke(ctx, '#d1c4e9', lw * 1.2, lw * 2.4)
    else:
        ctx.move_to(w * 0.04, h * 0.3)
        ctx.curve_to(w * 0.1, h * 1.0, w * 0.9, h * 1.0, w * 0.96, h * 0.3)
        ctx.close_path()
        fill_stroke(ctx, '#9575cd', lw)
        shine(ctx, w * 0.3, h * 0.55, w * 0.08, h * 0.12)


@painter('cakepart')
def cakepart(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#f48fb1')
    part = p.get('part', 'bottom')
    if part == 'candle':
        # `stand`: where the candle's foot is, as a share of the height from the top (a candle
        # whose picture reaches down over the tier it stands on is drawn only above that tier)
        foot = float(p.get('stand', 0.97))
        k = foot / 0.97
        rrect(ctx, w * 0.35, h * 0.35 * k, w * 0.3, h * 0.62 * k, w * 0.06)
        fill_stroke(ctx, c, lw)
        ctx.move_to(w / 2, h * 0.05 * k)
        ctx.curve_to(w * 0.8, h * 0.25 * k, w * 0.55, h * 0.35 * k, w / 2, h * 0.33 * k)
        ctx.curve_to(w * 0.45, h * 0.35 * k, w * 0.2, h * 0.25 * k, w / 2, h * 0.05 * k)
        ctx.close_path()
        fill_stroke(ctx, '#ffa726', lw * 0.7)
        return
    # `fill`: the tier fills its picture top to bottom, so tiers stacked on their spots close up
    top, bottom = (lw, h - lw) if p.get('fill') else (h * 0.15, h * 0.95)
    rrect(ctx, lw, top, w - 2 * lw, bottom - top, min(w, h) * 0.15)
    fill_stroke(ctx, c, lw)
    cream = top + (bottom - top) * 0.18
    ctx.move_to(lw, cream)
    for i in range(9):
        x = lw + (w - 2 * lw) * (i + 0.5) / 9
        ctx.curve_to(x - w * 0.03, cream + (bottom - top) * 0.3, x + w * 0.03, cream + (bottom - top) * 0.3,
                     x + (w - 2 * lw) / 18, cream)
    stroke(ctx, '#ffffff', lw * 1.5)


@painter('gem')
def gem(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = hue_or_color(p, '#29b6f6')
    ctx.move_to(w * 0.25, h * 0.2)
    ctx.line_to(w * 0.75, h * 0.2)
    ctx.line_to(w * 0.95, h * 0.42)
    ctx.line_to(w * 0.5, h * 0.95)
    ctx.line_to(w * 0.05, h * 0.42)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    ctx.move_to(w * 0.05, h * 0.42)
    ctx.line_to(w * 0.95, h * 0.42)
    stroke(ctx, shade(c, 1.4), lw * 0.7)
    shine(ctx, w * 0.38, h * 0.32, w * 0.08, h * 0.05, 0.8)


@painter('bow')
def bow(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = hue_or_color(p, '#ec407a')
    for sx in (-1, 1):
        ctx.move_to(w / 2, h / 2)
        ctx.curve_to(w / 2 + sx * w * 0.2, h * 0.0, w / 2 + sx * w * 0.5, h * 0.1, w / 2 + sx * w * 0.45, h * 0.5)
        ctx.curve_to(w / 2 + sx * w * 0.5, h * 0.9, w / 2 + sx * w * 0.2, h * 1.0, w / 2, h / 2)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
    ellipse(ctx, w / 2, h / 2, w * 0.08, h * 0.14)
    fill_stroke(ctx, shade(c, 0.8), lw)


@painter('giftbox')
def giftbox(ctx, w, h, p):
    """Gift box n in its own outline; mode "outline" draws only the edges (the cut panel)."""
    n = as_int(p.get('box'), 1)
    lw = lw_of(w, h) * 1.4
    c = hue_color(n * 2 + 1, 0.6, 0.6)
    shapes = {1: 'square', 2: 'round', 3: 'tall', 4: 'heart', 5: 'hex', 6: 'star'}
    kind = shapes.get(n, 'square')

    def path():
        if kind == 'round':
            ellipse(ctx, w / 2, h / 2, w * 0.44, h * 0.44)
        elif kind == 'tall':
            rrect(ctx, w * 0.18, h * 0.06, w * 0.64, h * 0.88, w * 0.06)
        elif kind == 'heart':
            heart_path(ctx, w / 2, h * 0.46, min(w, h) * 0.4)
        elif kind == 'hex':
            for i in range(6):
                a = math.pi / 6 + i * math.pi / 3
                (ctx.move_to if i == 0 else ctx.line_to)(w / 2 + math.cos(a) * w * 0.46, h / 2 + math.sin(a) * h * 0.46)
            ctx.close_path()
        elif kind == 'star':
            star_path(ctx, w / 2, h * 0.53, min(w, h) * 0.48, min(w, h) * 0.28)
        else:
            rrect(ctx, w * 0.08, h * 0.08, w * 0.84, h * 0.84, w * 0.06)

    if p.get('mode') == 'outline':
        path()
        outlined_stroke(ctx, shade(c, 1.3), lw, lw * 2)
        return
    path()
    fill_stroke(ctx, c, lw)
    ctx.save()
    path()
    ctx.clip()
    ctx.rectangle(w * 0.44, 0, w * 0.12, h)
    ctx.rectangle(0, h * 0.44, w, h * 0.12)
    flat(ctx, '#fff59d', 0.9)
    ctx.restore()
    path()
    stroke(ctx, OUTLINE, lw)


@painter('pattern')
def pattern(ctx, w, h, p):
    """A see-through pattern layer (dots, stripes, stars, hearts, zigzag, checks)."""
    n = as_int(p.get('pattern'), 1)
    c = col(p, 'color', '#ffffff')
    lw = lw_of(w, h)
    if p.get('boxed'):
        rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, min(w, h) * 0.12)
        fill_stroke(ctx, '#fff8e1', lw)
    step = min(w, h) / (5.0 if p.get('boxed') else 7.0)
    kind = (n - 1) % 6
    ctx.save()
    rrect(ctx, lw * 2, lw * 2, w - 4 * lw, h - 4 * lw, min(w, h) * 0.1)
    ctx.clip()
    if kind == 1:
        for i in range(-int(h / step), int(w / step) + 2):
            ctx.move_to(i * step, 0)
            ctx.line_to(i * step + h, h)
        stroke(ctx, c, step * 0.3, 0.85)
    elif kind == 4:
        for j in range(int(h / step) + 1):
            ctx.move_to(0, j * step)
            for i in range(int(w / step * 2) + 2):
                ctx.line_to(i * step / 2, j * step + (step * 0.4 if i % 2 else 0))
        stroke(ctx, c, max(2, step * 0.15), 0.85)
    elif kind == 5:
        for j in range(int(h / step) + 1):
            for i in range(int(w / step) + 1):
                if (i + j) % 2 == 0:
                    ctx.rectangle(i * step, j * step, step, step)
        flat(ctx, c, 0.5)
    else:
        for j in range(int(h / step) + 1):
            for i in range(int(w / step) + 1):
                x = i * step + (step / 2 if j % 2 else 0)
                y = j * step + step / 2
                if kind == 0:
                    ellipse(ctx, x, y, step * 0.18, step * 0.18)
                elif kind == 2:
                    star_path(ctx, x, y, step * 0.3, step * 0.13)
                else:
                    heart_path(ctx, x, y, step * 0.22)
        flat(ctx, c, 0.85, preserve=True)
        stroke(ctx, OUTLINE, max(1, lw * 0.4), 0.5)
    ctx.restore()


STICKERS = ['star', 'heart', 'flower', 'butterfly', 'moon', 'gem', 'ball', 'cloud']


@painter('sticker')
def sticker(ctx, w, h, p):
    n = as_int(p.get('sticker'), 1)
    kind = STICKERS[(n - 1) % len(STICKERS)]
    PAINTERS[kind](ctx, w, h, {'color': '#%02x%02x%02x' % tuple(int(v * 255) for v in hue_color(n + 2))})


@painter('stickpart')
def stickpart(ctx, w, h, p):
    """A part of the magic stick, drawn on the board's diagonal (bottom-right to top-left)."""
    part = as_int(p.get('part'), 1)
    c = col(p, 'color', '#8d6e63')
    lw = lw_of(w, h) * 1.3
    if part == 1:
        ctx.move_to(w * 0.88, h * 0.88)
        ctx.line_to(w * 0.12, h * 0.12)
        outlined_stroke(ctx, c, min(w, h) * 0.14, min(w, h) * 0.14 + lw)
        for i in range(4):
            t = 0.25 + 0.17 * i
            ellipse(ctx, w * (0.88 - 0.76 * t), h * (0.88 - 0.76 * t), min(w, h) * 0.05, min(w, h) * 0.05)
            flat(ctx, shade(c, 1.5))
    elif part == 2:
        ellipse(ctx, w / 2, h / 2, w * 0.36, h * 0.36)
        fill_stroke(ctx, c, lw)
        ellipse(ctx, w / 2, h / 2, w * 0.16, h * 0.16)
        fill_stroke(ctx, shade(c, 1.4), lw * 0.6)
    else:
        star_path(ctx, w / 2, h / 2, min(w, h) * 0.46, min(w, h) * 0.2)
        fill_stroke(ctx, c, lw)
        shine(ctx, w * 0.42, h * 0.4, w * 0.08, h * 0.05, 0.7)


SHAPES = {1: 'circle', 2: 'heart', 3: 'star', 4: 'flower'}


def shape_path(ctx, kind, w, h):
    s = min(w, h)
    if kind == 'heart':
        heart_path(ctx, w / 2, h * 0.47, s * 0.4)
    elif kind == 'star':
        star_path(ctx, w / 2, h * 0.54, s * 0.48, s * 0.24)
    elif kind == 'flower':
        # six round petals as one outline: r(t) = R (0.78 + 0.22 |cos 3t|)
        n = 180
        for i in range(n + 1):
            t = 2 * math.pi * i / n
            r = s * 0.46 * (0.74 + 0.26 * abs(math.cos(3 * t)))
            (ctx.move_to if i == 0 else ctx.line_to)(w / 2 + math.cos(t) * r, h / 2 + math.sin(t) * r)
        ctx.close_path()
    else:
        ellipse(ctx, w / 2, h / 2, s * 0.46, s * 0.46)


@painter('shape')
def shape(ctx, w, h, p):
    """Paint-studio shapes: "back" is the white fill area (also the cut mask), "gray" its grey
    outline, "line" a coloured outline for buttons and the frame drawn over the picture."""
    kind = SHAPES.get(as_int(p.get('shape'), 1), 'circle')
    mode = p.get('mode', 'line')
    lw = lw_of(w, h) * 1.5
    if mode == 'back':
        shape_path(ctx, kind, w, h)
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        flat(ctx, '#ffffff')
    elif mode == 'gray':
        shape_path(ctx, kind, w, h)
        ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
        flat(ctx, '#bdbdbd', 0.35, preserve=True)
        stroke(ctx, '#9e9e9e', lw)
    else:
        shape_path(ctx, kind, w, h)
        outlined_stroke(ctx, p.get('color') or '#7e57c2', lw, lw * 2)


@painter('openbook')
def openbook(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    for sx in (0, 1):
        x0 = w * 0.04 + sx * w * 0.46
        rrect(ctx, x0, h * 0.06, w * 0.46, h * 0.88, 10)
        fill_stroke(ctx, p.get('color') or '#fff8e1', lw)
        for i in range(6):
            ctx.move_to(x0 + w * 0.06, h * (0.2 + 0.12 * i))
            ctx.line_to(x0 + w * 0.4, h * (0.2 + 0.12 * i))
        stroke(ctx, '#ffe0b2', lw * 0.6)
    ctx.move_to(w / 2, h * 0.06)
    ctx.line_to(w / 2, h * 0.94)
    stroke(ctx, '#8d6e63', lw * 1.5)
    # a faint tooth to join the dots into on the left page
    ctx.save()
    ctx.translate(w * 0.1, h * 0.25)
    objects.tooth(ctx, w * 0.32, h * 0.45, {'color': '#fffde7'})
    ctx.restore()


@painter('frame')
def frame(ctx, w, h, p):
    """A popup frame with a see-through window (hole: x, y, w, h in design points, y up)."""
    lw = lw_of(w, h) * 1.4
    hx, hy, hw, hh = p.get('hole', [w * 0.2, h * 0.2, w * 0.6, h * 0.6])
    # design y is measured up from the bottom of the canvas; the frame is centred on it
    ox, oy = (768 - w) / 2.0, (1024 - h) / 2.0
    x0 = hx - ox
    y0 = h - ((hy - oy) + hh)
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, 24)
    rrect(ctx, x0, y0, hw, hh, 16)
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    fill_stroke(ctx, p.get('color') or '#f8bbd0', lw)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)


@painter('bank')
def bank(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#7cb342')
    ctx.save()
    if p.get('flip'):
        ctx.translate(0, h)
        ctx.scale(1, -1)
    ctx.move_to(0, h * 0.3)
    for i in range(9):
        ctx.curve_to(w * (i + 0.3) / 8, h * 0.1, w * (i + 0.7) / 8, h * 0.45, w * (i + 1) / 8, h * 0.3)
    ctx.line_to(w, h)
    ctx.line_to(0, h)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    for i in range(12):
        x = w * (i + 0.5) / 12
        ctx.move_to(x, h * 0.32)
        ctx.line_to(x - 6, h * 0.15)
        ctx.move_to(x, h * 0.32)
        ctx.line_to(x + 6, h * 0.16)
    stroke(ctx, shade(c, 0.7), lw)
    ctx.restore()


@painter('mobile')
def mobile(ctx, w, h, p):
    """A star hanging on its string from the top edge (it swings about its top)."""
    lw = lw_of(w, h) * 1.2
    ctx.move_to(w / 2, 0)
    ctx.line_to(w / 2, h * 0.55)
    stroke(ctx, OUTLINE, lw)
    star_path(ctx, w / 2, h * 0.72, min(w * 0.48, h * 0.25), min(w * 0.2, h * 0.1))
    fill_stroke(ctx, p.get('color') or '#fff176', lw)


@painter('bridge')
def bridge(ctx, w, h, p):
    """A little arched wooden bridge with rails."""
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#a1887f')
    ctx.move_to(w * 0.04, h * 0.85)
    ctx.curve_to(w * 0.3, h * 0.25, w * 0.7, h * 0.25, w * 0.96, h * 0.85)
    ctx.line_to(w * 0.96, h * 0.98)
    ctx.curve_to(w * 0.7, h * 0.45, w * 0.3, h * 0.45, w * 0.04, h * 0.98)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    for i in range(1, 10):
        t = i / 10.0
        x = w * (0.04 + 0.92 * t)
        y = h * (0.85 - 1.8 * t * (1 - t) * 0.6)
        ctx.move_to(x, y)
        ctx.line_to(x, y + h * 0.13)
    stroke(ctx, shade(c, 0.7), lw * 0.7)
    for dy in (0.0, 0.18):
        ctx.move_to(w * 0.04, h * (0.55 + dy))
        ctx.curve_to(w * 0.3, h * (0.0 + dy), w * 0.7, h * (0.0 + dy), w * 0.96, h * (0.55 + dy))
        outlined_stroke(ctx, shade(c, 1.2), lw, lw * 2)
    for i in range(5):
        t = (i + 0.5) / 5
        x = w * (0.04 + 0.92 * t)
        ctx.move_to(x, h * (0.55 - 1.8 * t * (1 - t) * 0.75))
        ctx.line_to(x, h * (0.85 - 1.8 * t * (1 - t) * 0.6))
    stroke(ctx, OUTLINE, lw)


# ---------------------------------------------------------------- jigsaw pieces cut from a picture

def _keep_side(poly, a, c):
    """The part of a convex polygon where a . p <= c (one Sutherland-Hodgman step)."""
    out = []
    for k in range(len(poly)):
        p, q = poly[k], poly[(k + 1) % len(poly)]
        dp, dq = a[0] * p[0] + a[1] * p[1] - c, a[0] * q[0] + a[1] * q[1] - c
        if dp <= 0:
            out.append(p)
        if (dp < 0 < dq) or (dq < 0 < dp):
            t = dp / (dp - dq)
            out.append((p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t))
    return out


def jigsaw_cell(spots, i, rect):
    """The part of `rect` (x0, y0, x1, y1, design points, y up) nearer to spot i than to any other:
    the cells of all spots tile the rectangle, so pieces cut along them make up the whole."""
    x0, y0, x1, y1 = rect
    poly = [(x0, y0), (x1, y0), (x1, y1), (x0, y1)]
    ti = spots[i]
    for j, tj in enumerate(spots):
        if j != i and poly:
            a = (tj[0] - ti[0], tj[1] - ti[1])
            c = (tj[0] ** 2 + tj[1] ** 2 - ti[0] ** 2 - ti[1] ** 2) / 2.0
            poly = _keep_side(poly, a, c)
    return poly


@painter('jigsawpiece')
def jigsaw_piece(ctx, w, h, p):
    """Piece `index` (1-based) of a picture cut like a jigsaw: the part of `whole` (a painter spec
    drawn in a box of `whole_size` centred on `whole_at`) nearest to this piece's spot among all
    `spots` (design points). Centred on its spot, the pieces make up exactly the whole picture, so
    its outline is covered once all are placed. With `fit` the piece is shrunk into its picture (a
    tray icon)."""
    spots = [tuple(s) for s in p['spots']]
    i = int(p['index']) - 1
    (cx, cy), (ww, wh) = p['whole_at'], p['whole_size']
    rect = (cx - ww / 2.0, cy - wh / 2.0, cx + ww / 2.0, cy + wh / 2.0)
    cell = jigsaw_cell(spots, i, rect)
    if not cell:
        return
    whole = dict(p['whole'])
    # the piece drawn in the whole picture's own box (y down), cut along its cell
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(math.ceil(ww)), int(math.ceil(wh)))
    wctx = cairo.Context(surf)
    wctx.move_to(cell[0][0] - rect[0], rect[3] - cell[0][1])
    for q in cell[1:]:
        wctx.line_to(q[0] - rect[0], rect[3] - q[1])
    wctx.close_path()
    wctx.clip()
    PAINTERS[whole['draw']](wctx, ww, wh, whole)
    surf.flush()
    if p.get('fit'):
        # shrunk so that what is drawn of the piece fills the icon
        data, stride = surf.get_data(), surf.get_stride()
        xs, ys = [], []
        for y in range(0, surf.get_height(), 2):
            row = y * stride
            for x in range(0, surf.get_width(), 2):
                if data[row + x * 4 + 3] > 8:
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return
        x0, x1, y0, y1 = min(xs), max(xs) + 2, min(ys), max(ys) + 2
        k = 0.9 * min(w / float(x1 - x0), h / float(y1 - y0))
        ctx.translate(w / 2.0 - (x0 + x1) / 2.0 * k, h / 2.0 - (y0 + y1) / 2.0 * k)
        ctx.scale(k, k)
    else:
        tx, ty = spots[i]
        ctx.translate(w / 2.0 - (tx - rect[0]), h / 2.0 - (rect[3] - ty))
    ctx.set_source_surface(surf, 0, 0)
    ctx.paint()
