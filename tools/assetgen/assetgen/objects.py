"""Painters for the things children handle: fruits, tooth tools, grooming tools, clothes, toys."""
import math

import cairo

from .canvas import (OUTLINE, shade, hue_color, rrect, ellipse, star_path, heart_path,
                     fill_stroke, flat, stroke, outlined_stroke, shine, text)
from .painters import PAINTERS, painter, col, lw_of, as_int, hue_or_color, icon, quarter_turn, draw_props


# ---------------------------------------------------------------- fruits

FRUIT_COLORS = {
    'watermelon': '#4caf50', 'grape': '#8e44ad', 'apple': '#e53935', 'greenapple': '#8bc34a',
    'pear': '#cddc39', 'raspberry': '#e91e63', 'orange': '#ff9800', 'strawberry': '#f44336',
    'banana': '#ffeb3b', 'lemon': '#fff176', 'cherry': '#c62828', 'blueberry': '#3949ab',
    'kiwi': '#8d6e63', 'mango': '#ffb300', 'pineapple': '#fbc02d',
}


@painter('fruit')
def fruit(ctx, w, h, p):
    kind = p.get('fruit', 'apple')
    c = col(p, 'color', FRUIT_COLORS.get(kind, '#e53935'))
    lw = lw_of(w, h) * 1.3
    cx, cy, r = w / 2, h * 0.55, min(w, h * 0.9) * 0.42
    if kind == 'watermelon':
        ctx.move_to(w * 0.06, h * 0.35)
        ctx.arc_negative(w / 2, h * 0.35, w * 0.44, math.pi, 0)
        ctx.close_path()
        ctx.new_path()
        ctx.arc(w / 2, h * 0.3, w * 0.44, 0, math.pi)
        ctx.close_path()
        fill_stroke(ctx, '#2e7d32', lw)
        ctx.arc(w / 2, h * 0.3, w * 0.37, 0, math.pi)
        ctx.close_path()
        fill_stroke(ctx, '#ff5252', lw * 0.6)
        for i in range(5):
            a = math.pi * (0.15 + 0.7 * i / 4)
            ellipse(ctx, w / 2 + math.cos(a) * w * 0.22, h * 0.3 + math.sin(a) * w * 0.2, w * 0.02, w * 0.035)
            flat(ctx, '#222222')
    elif kind == 'grape':
        for row, n in enumerate((4, 3, 2, 1)):
            for i in range(n):
                x = w / 2 + (i - (n - 1) / 2) * r * 0.45
                y = h * 0.3 + row * r * 0.4
                ellipse(ctx, x, y, r * 0.24, r * 0.24)
                fill_stroke(ctx, c, lw * 0.8)
        leaf(ctx, w / 2 + r * 0.2, h * 0.12, r * 0.35)
    elif kind == 'banana':
        ctx.move_to(w * 0.1, h * 0.3)
        ctx.curve_to(w * 0.2, h * 0.95, w * 0.8, h * 0.95, w * 0.92, h * 0.35)
        ctx.curve_to(w * 0.75, h * 0.7, w * 0.3, h * 0.7, w * 0.1, h * 0.3)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
    elif kind == 'raspberry' or kind == 'strawberry':
        ctx.move_to(cx, cy + r)
        ctx.curve_to(cx - r * 1.3, cy, cx - r, cy - r, cx, cy - r * 0.8)
        ctx.curve_to(cx + r, cy - r, cx + r * 1.3, cy, cx, cy + r)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        for i in range(9):
            a, d = i * 2.4, 0.25 + 0.5 * ((i * 7) % 5) / 5
            ellipse(ctx, cx + math.cos(a) * r * d * 0.7, cy + math.sin(a) * r * d * 0.6, r * 0.06, r * 0.08)
            flat(ctx, '#fff59d' if kind == 'strawberry' else shade(c, 0.7))
        leaf(ctx, cx, cy - r * 0.9, r * 0.4, '#43a047')
    elif kind == 'pear':
        ctx.move_to(cx, cy - r * 1.0)
        ctx.curve_to(cx + r * 0.5, cy - r, cx + r * 0.4, cy - r * 0.2, cx + r * 0.85, cy + r * 0.35)
        ctx.curve_to(cx + r * 1.1, cy + r * 1.0, cx - r * 1.1, cy + r * 1.0, cx - r * 0.85, cy + r * 0.35)
        ctx.curve_to(cx - r * 0.4, cy - r * 0.2, cx - r * 0.5, cy - r, cx, cy - r * 1.0)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        stem(ctx, cx, cy - r, r, lw)
    else:  # apple, orange, lemon, cherry, generic round fruit
        ctx.move_to(cx, cy - r * 0.7)
        ctx.curve_to(cx + r * 0.6, cy - r * 1.1, cx + r * 1.2, cy - r * 0.5, cx + r, cy + r * 0.2)
        ctx.curve_to(cx + r * 0.8, cy + r * 1.0, cx + r * 0.2, cy + r * 1.0, cx, cy + r * 0.85)
        ctx.curve_to(cx - r * 0.2, cy + r * 1.0, cx - r * 0.8, cy + r * 1.0, cx - r, cy + r * 0.2)
        ctx.curve_to(cx - r * 1.2, cy - r * 0.5, cx - r * 0.6, cy - r * 1.1, cx, cy - r * 0.7)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        if kind == 'orange':
            for i in range(6):
                ellipse(ctx, cx + math.cos(i) * r * 0.5, cy + math.sin(i * 1.7) * r * 0.4, r * 0.03, r * 0.03)
                flat(ctx, shade(c, 0.75))
        stem(ctx, cx, cy - r * 0.7, r, lw)
    shine(ctx, cx - r * 0.35, cy - r * 0.3, r * 0.18, r * 0.12)


def leaf(ctx, x, y, s, c='#43a047'):
    ctx.move_to(x - s, y)
    ctx.curve_to(x - s * 0.4, y - s * 0.7, x + s * 0.4, y - s * 0.7, x + s, y)
    ctx.curve_to(x + s * 0.4, y + s * 0.7, x - s * 0.4, y + s * 0.7, x - s, y)
    ctx.close_path()
    fill_stroke(ctx, c, max(1.2, s / 8))


def stem(ctx, x, y, r, lw):
    ctx.move_to(x, y)
    ctx.curve_to(x, y - r * 0.2, x + r * 0.1, y - r * 0.35, x + r * 0.15, y - r * 0.45)
    stroke(ctx, '#6d4c41', lw * 1.3)
    leaf(ctx, x + r * 0.35, y - r * 0.3, r * 0.25)



# ---------------------------------------------------------------- tooth kit

@painter('tube')
def tube(ctx, w, h, p):
    """Toothpaste tube standing on its cap (cap at the bottom)."""
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#4fc3f7')
    ctx.save()
    w, h = quarter_turn(ctx, w, h)
    ctx.move_to(w * 0.12, h * 0.06)
    ctx.line_to(w * 0.88, h * 0.06)
    ctx.line_to(w * 0.75, h * 0.78)
    ctx.line_to(w * 0.25, h * 0.78)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    for i in range(3):
        ctx.move_to(w * 0.15, h * (0.08 + i * 0.02))
        ctx.line_to(w * 0.85, h * (0.08 + i * 0.02))
    stroke(ctx, shade(c, 0.7), lw * 0.4)
    rrect(ctx, w * 0.2, h * 0.3, w * 0.6, h * 0.22, 4)
    fill_stroke(ctx, '#ffffff', lw * 0.6)
    icon(ctx, 'star', w / 2, h * 0.41, min(w * 0.5, h * 0.18), '#ff5c8a')
    rrect(ctx, w * 0.3, h * 0.78, w * 0.4, h * 0.18, 4)
    fill_stroke(ctx, p.get('color2') or '#ffffff', lw)
    ctx.restore()


@painter('bottle')
def bottle(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#81d4fa')
    rrect(ctx, w * 0.35, h * 0.02, w * 0.3, h * 0.12, 4)
    fill_stroke(ctx, p.get('color2') or '#e57373', lw)
    ctx.move_to(w * 0.38, h * 0.14)
    ctx.line_to(w * 0.62, h * 0.14)
    ctx.curve_to(w * 0.62, h * 0.28, w * 0.92, h * 0.3, w * 0.92, h * 0.42)
    ctx.line_to(w * 0.92, h * 0.9)
    ctx.curve_to(w * 0.92, h * 0.97, w * 0.85, h * 0.98, w * 0.8, h * 0.98)
    ctx.line_to(w * 0.2, h * 0.98)
    ctx.curve_to(w * 0.15, h * 0.98, w * 0.08, h * 0.97, w * 0.08, h * 0.9)
    ctx.line_to(w * 0.08, h * 0.42)
    ctx.curve_to(w * 0.08, h * 0.3, w * 0.38, h * 0.28, w * 0.38, h * 0.14)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    if p.get('fill_level') is not None:
        lvl = float(p['fill_level'])
        ctx.rectangle(w * 0.12, h * (0.95 - 0.5 * lvl), w * 0.76, h * 0.5 * lvl)
        flat(ctx, p.get('liquid') or '#ff9800', 0.8)
    shine(ctx, w * 0.25, h * 0.55, w * 0.06, h * 0.2)
    rrect(ctx, w * 0.2, h * 0.5, w * 0.6, h * 0.2, 4)
    fill_stroke(ctx, '#ffffff', lw * 0.5)


@painter('toothbrush')
def toothbrush(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#42a5f5')
    ctx.save()
    w, h = quarter_turn(ctx, w, h, clockwise=False)
    part = p.get('part', 'whole')
    if part in ('up', 'middle', 'down'):
        # the three pieces of the brush built in its popup, standing head up: each reaches the
        # edges of its picture where it meets the next, and all share one stick width, so the
        # joined brush is one piece
        ctx.restore()
        stick(ctx, w, h, part, c, lw)
        return
    if part in ('whole', 'handle', 'down'):
        rrect(ctx, w * 0.38, h * 0.35, w * 0.24, h * 0.62, w * 0.12)
        fill_stroke(ctx, c, lw)
    if part in ('whole', 'middle'):
        rrect(ctx, w * 0.4, h * 0.22 if part == 'whole' else h * 0.05, w * 0.2,
              h * 0.2 if part == 'whole' else h * 0.9, w * 0.08)
        fill_stroke(ctx, shade(c, 1.2), lw)
    if part in ('whole', 'head', 'up'):
        rrect(ctx, w * 0.33, h * 0.03, w * 0.34, h * (0.22 if part == 'whole' else 0.9), w * 0.12)
        fill_stroke(ctx, shade(c, 0.9), lw)
    if part in ('whole', 'bristles', 'bristles_long', 'head'):
        top = h * 0.03 if part != 'bristles_long' else 0
        length = w * (0.25 if part != 'bristles_long' else 0.45)
        n = 6
        for i in range(n):
            y = (top + h * 0.04 + i * (h * (0.16 if part == 'whole' else 0.8) / n))
            ctx.move_to(w * 0.33, y)
            ctx.line_to(w * 0.33 - length, y - length * 0.1)
        outlined_stroke(ctx, '#ffffff', lw * 1.2, lw * 2.2)
    ctx.restore()


def stick(ctx, w, h, part, c, lw):
    s = 30.0                                    # stick width in points, the same for every piece
    cx = w / 2
    if part == 'up':
        hw = 21.0                               # the head is a little wider, rounded at the top
        ctx.move_to(cx - hw, h)
        ctx.line_to(cx - hw, hw + lw)
        ctx.arc(cx, hw + lw, hw, math.pi, 0)
        ctx.line_to(cx + hw, h)
        ctx.close_path()
        fill_stroke(ctx, shade(c, 0.9), lw)
        ellipse(ctx, cx + hw * 0.3, hw * 2.2, hw * 0.25, h * 0.18)
        flat(ctx, '#ffffff', 0.35)
    elif part == 'middle':
        ctx.rectangle(cx - s / 2, -lw, s, h + 2 * lw)
        fill_stroke(ctx, shade(c, 1.15), lw)
        for y in (0.3, 0.5, 0.7):
            ctx.move_to(cx - s / 2, h * y)
            ctx.line_to(cx + s / 2, h * y)
        stroke(ctx, shade(c, 0.8), lw * 0.8)
    else:
        # the handle widens into a round grip at the bottom
        ctx.move_to(cx - s / 2, -lw)
        ctx.line_to(cx + s / 2, -lw)
        ctx.curve_to(cx + s / 2, h * 0.5, cx + s * 0.7, h * 0.6, cx + s * 0.7, h - s * 0.7)
        ctx.arc(cx, h - s * 0.7 - lw, s * 0.7, 0, math.pi)
        ctx.curve_to(cx - s * 0.7, h * 0.6, cx - s / 2, h * 0.5, cx - s / 2, -lw)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        rrect(ctx, cx - s * 0.3, h * 0.55, s * 0.6, h * 0.25, s * 0.3)
        flat(ctx, '#ffffff', 0.4)


@painter('bristles')
def bristles(ctx, w, h, p):
    lw = lw_of(w, h)
    if p.get('side'):
        # tufts standing out to the left of an upright brush head that runs down the middle
        long_ = p.get('long', True)
        rows = int(p.get('count', 6))
        root = w / 2 - 18
        tip = w * (0.06 if long_ else 0.3)
        for i in range(rows):
            y = h * (0.12 + 0.76 * i / max(1, rows - 1))
            ctx.move_to(root, y)
            ctx.line_to(tip, y - (i % 2) * 3)
        outlined_stroke(ctx, col(p, 'color', '#ffffff'), h / rows * 0.45, h / rows * 0.45 + 2 * lw)
        return
    n = int(p.get('count', 7))
    long_ = p.get('long', True)
    for i in range(n):
        x = w * (0.1 + 0.8 * i / max(1, n - 1))
        top = h * (0.05 if long_ else 0.45)
        ctx.move_to(x, h * 0.95)
        ctx.line_to(x + (i % 2) * 2, top)
    outlined_stroke(ctx, col(p, 'color', '#ffffff'), max(1.5, w / n * 0.35), max(3, w / n * 0.55))
    rrect(ctx, 0, h * 0.85, w, h * 0.15, 3)
    fill_stroke(ctx, '#42a5f5', lw)


@painter('gum')
def gum(ctx, w, h, p):
    """A wrapped bubble-gum ball."""
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ff80ab')
    r = min(w * 0.32, h * 0.42)
    for sx in (-1, 1):
        ctx.move_to(w / 2 + sx * r * 0.8, h / 2)
        ctx.line_to(w / 2 + sx * (r * 1.5), h / 2 - r * 0.5)
        ctx.line_to(w / 2 + sx * (r * 1.5), h / 2 + r * 0.5)
        ctx.close_path()
        fill_stroke(ctx, shade(c, 1.25), lw)
    ellipse(ctx, w / 2, h / 2, r, r)
    fill_stroke(ctx, c, lw)
    for i in range(3):
        ctx.move_to(w / 2 - r * 0.6 + i * r * 0.5, h / 2 - r * 0.8)
        ctx.line_to(w / 2 - r * 0.2 + i * r * 0.5, h / 2 + r * 0.8)
    stroke(ctx, shade(c, 1.35), lw)
    shine(ctx, w / 2 - r * 0.4, h / 2 - r * 0.4, r * 0.2, r * 0.12)


@painter('tongue_cleaner')
def tongue_cleaner(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#26c6da')
    ctx.save()
    w, h = quarter_turn(ctx, w, h, clockwise=False)
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.2, w * 0.38, math.pi, 2 * math.pi)
    ctx.line_to(w * 0.88, h * 0.24)
    ctx.arc_negative(w / 2, h * 0.24, w * 0.26, 0, math.pi)
    ctx.close_path()
    fill_stroke(ctx, shade(c, 1.2), lw)
    rrect(ctx, w * 0.38, h * 0.26, w * 0.24, h * 0.7, w * 0.12)
    fill_stroke(ctx, c, lw)
    pattern = int(p.get('pattern', 0))
    for i in range(3):
        y = h * (0.4 + i * 0.16)
        if pattern % 3 == 0:
            ellipse(ctx, w / 2, y, w * 0.06, w * 0.06)
        elif pattern % 3 == 1:
            star_path(ctx, w / 2, y, w * 0.09, w * 0.04)
        else:
            heart_path(ctx, w / 2, y, w * 0.07)
        flat(ctx, p.get('color2') or '#ffffff')
    ctx.restore()


@painter('bag')
def bag(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#ab47bc')
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.3, w * 0.2, math.pi, 2 * math.pi)
    outlined_stroke(ctx, shade(c, 0.7), lw * 1.6, lw * 3)
    rrect(ctx, w * 0.06, h * 0.3, w * 0.88, h * 0.66, min(w, h) * 0.12)
    fill_stroke(ctx, c, lw)
    rrect(ctx, w * 0.06, h * 0.3, w * 0.88, h * 0.14, min(w, h) * 0.06)
    fill_stroke(ctx, shade(c, 0.8), lw)
    icon(ctx, p.get('icon', 'star'), w / 2, h * 0.66, min(w, h) * 0.3, '#ffe14d')


@painter('comb')
def comb(ctx, w, h, p):
    lw = lw_of(w, h) * 1.1
    c = col(p, 'color', '#ff8a65')
    ctx.save()
    w, h = quarter_turn(ctx, w, h, tall=False)
    rrect(ctx, w * 0.04, h * 0.1, w * 0.92, h * 0.32, h * 0.12)
    fill_stroke(ctx, c, lw)
    n = max(6, int(w / max(6, h * 0.14)))
    for i in range(n):
        x = w * 0.08 + i * (w * 0.84) / (n - 1)
        rrect(ctx, x - w * 0.012, h * 0.4, w * 0.024 + 1, h * 0.52, 2)
    fill_stroke(ctx, c, lw * 0.6)
    ctx.restore()


@painter('scissors')
def scissors(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    openness = 0.35 if p.get('open', True) else 0.08
    s = min(w, h)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    for sgn in (1, -1):
        ctx.save()
        ctx.rotate(sgn * openness)
        ctx.move_to(0, -s * 0.04)
        ctx.line_to(s * 0.48, -s * 0.01 * sgn)
        ctx.line_to(0, s * 0.05)
        ctx.close_path()
        fill_stroke(ctx, '#cfd8dc', lw)
        ellipse(ctx, -s * 0.28, sgn * s * 0.12, s * 0.16, s * 0.11)
        fill_stroke(ctx, p.get('color') or '#ef5350', lw)
        ellipse(ctx, -s * 0.28, sgn * s * 0.12, s * 0.08, s * 0.05)
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.fill()
        ctx.set_operator(cairo.OPERATOR_OVER)
        ctx.restore()
    ellipse(ctx, 0, 0, s * 0.04, s * 0.04)
    fill_stroke(ctx, '#ffd54f', lw * 0.6)
    ctx.restore()


@painter('spoon')
def spoon(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#b0bec5')
    rrect(ctx, w * 0.42, h * 0.02, w * 0.16, h * 0.62, w * 0.08)
    fill_stroke(ctx, c, lw)
    ellipse(ctx, w / 2, h * 0.8, w * 0.3, h * 0.18)
    fill_stroke(ctx, c, lw)
    shine(ctx, w * 0.42, h * 0.76, w * 0.08, h * 0.06)


@painter('glass')
def glass(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    layer = p.get('layer', 'whole')
    c = col(p, 'color', '#e1f5fe')
    path = lambda: (ctx.move_to(w * 0.08, h * 0.04), ctx.line_to(w * 0.92, h * 0.04),
                    ctx.line_to(w * 0.8, h * 0.96), ctx.line_to(w * 0.2, h * 0.96), ctx.close_path())
    if layer in ('whole', 'back'):
        path()
        fill_stroke(ctx, c, lw, alpha=0.6)
    if layer in ('whole', 'water', 'after'):
        ctx.move_to(w * 0.14, h * 0.35)
        ctx.line_to(w * 0.86, h * 0.35)
        ctx.line_to(w * 0.8, h * 0.96)
        ctx.line_to(w * 0.2, h * 0.96)
        ctx.close_path()
        flat(ctx, p.get('liquid') or ('#ffb74d' if layer == 'after' else '#81d4fa'), 0.8)
    if layer in ('whole', 'front'):
        path()
        stroke(ctx, OUTLINE, lw)
        shine(ctx, w * 0.25, h * 0.45, w * 0.05, h * 0.3, 0.5)
    if layer == 'shadow':
        ellipse(ctx, w / 2, h * 0.9, w * 0.45, h * 0.08)
        flat(ctx, '#000000', 0.25)


@painter('can')
def can(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ef5350')
    rrect(ctx, w * 0.12, h * 0.08, w * 0.76, h * 0.86, w * 0.12)
    fill_stroke(ctx, c, lw)
    ellipse(ctx, w / 2, h * 0.1, w * 0.36, h * 0.05)
    fill_stroke(ctx, '#cfd8dc', lw)
    rrect(ctx, w * 0.12, h * 0.4, w * 0.76, h * 0.25, 2)
    fill_stroke(ctx, '#ffffff', lw * 0.6)
    if p.get('straw', True):
        ctx.move_to(w * 0.55, h * 0.12)
        ctx.line_to(w * 0.7, 0)
        stroke(ctx, '#ff4081', lw * 2)


@painter('jar')
def jar(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    rrect(ctx, w * 0.2, h * 0.02, w * 0.6, h * 0.14, 4)
    fill_stroke(ctx, p.get('color2') or '#8d6e63', lw)
    rrect(ctx, w * 0.1, h * 0.15, w * 0.8, h * 0.82, w * 0.15)
    fill_stroke(ctx, p.get('color') or '#ffe082', lw)
    shine(ctx, w * 0.3, h * 0.45, w * 0.06, h * 0.2)


@painter('machine')
def machine(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#90a4ae')
    rrect(ctx, w * 0.04, h * 0.04, w * 0.92, h * 0.92, min(w, h) * 0.1)
    fill_stroke(ctx, c, lw)
    rrect(ctx, w * 0.15, h * 0.12, w * 0.7, h * 0.35, min(w, h) * 0.06)
    fill_stroke(ctx, '#b3e5fc', lw)
    for i in range(3):
        ellipse(ctx, w * (0.28 + i * 0.22), h * 0.7, min(w, h) * 0.07, min(w, h) * 0.07)
        fill_stroke(ctx, ('#ef5350', '#ffee58', '#66bb6a')[i], lw * 0.7)


@painter('part', 'item')
def item(ctx, w, h, p):
    """A generic rounded piece in its colour, for machine parts and props."""
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#90caf9')
    r = min(w, h) * float(p.get('round', 0.25))
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, r)
    fill_stroke(ctx, c, lw)
    if min(w, h) > 30:
        shine(ctx, w * 0.3, h * 0.25, w * 0.15, h * 0.06)
    if p.get('icon'):
        icon(ctx, p['icon'], w / 2, h / 2, min(w, h) * 0.5)


@painter('pipe', 'wire')
def pipe(ctx, w, h, p):
    c = col(p, 'color', '#78909c')
    th = max(4, min(w, h) * 0.35) if p.get('kind') != 'wire' else max(3, min(w, h) * 0.15)
    ctx.move_to(th, h - th)
    if w > h:
        ctx.curve_to(w * 0.3, h * 0.1, w * 0.7, h * 0.9, w - th, th)
    else:
        ctx.curve_to(w * 0.9, h * 0.3, w * 0.1, h * 0.7, w - th, th)
    outlined_stroke(ctx, c, th, th + 4)


@painter('belt')
def belt(ctx, w, h, p):
    lw = lw_of(w, h)
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, h * 0.4)
    fill_stroke(ctx, p.get('color') or '#546e7a', lw)
    for i in range(int(w / max(8, h)) + 1):
        x = i * max(8, h)
        ctx.move_to(x, h * 0.2)
        ctx.line_to(x + h * 0.4, h * 0.8)
    stroke(ctx, '#90a4ae', lw)


@painter('roller', 'wheel')
def roller(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    r = min(w, h) / 2 - lw
    ellipse(ctx, w / 2, h / 2, r, r)
    fill_stroke(ctx, p.get('color') or '#607d8b', lw)
    for i in range(4):
        a = i * math.pi / 2
        ctx.move_to(w / 2, h / 2)
        ctx.line_to(w / 2 + math.cos(a) * r * 0.8, h / 2 + math.sin(a) * r * 0.8)
    stroke(ctx, '#cfd8dc', lw)
    ellipse(ctx, w / 2, h / 2, r * 0.2, r * 0.2)
    fill_stroke(ctx, '#cfd8dc', lw * 0.6)


@painter('gauge')
def gauge(ctx, w, h, p):
    rrect(ctx, 0, 0, w, h, min(w, h) * 0.3)
    flat(ctx, p.get('color') or '#66bb6a', 0.9)


@painter('character')
def character(ctx, w, h, p):
    """A small friendly helper with a round body and stick arms."""
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#8bc34a')
    ellipse(ctx, w / 2, h * 0.55, w * 0.36, h * 0.34)
    fill_stroke(ctx, c, lw)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.13, h * 0.45, w * 0.09, w * 0.09)
        fill_stroke(ctx, '#ffffff', lw * 0.6)
        ellipse(ctx, w / 2 + sx * w * 0.12, h * 0.46, w * 0.04, w * 0.04)
        flat(ctx, OUTLINE)
        ctx.move_to(w / 2 + sx * w * 0.34, h * 0.55)
        ctx.line_to(w / 2 + sx * w * 0.46, h * 0.25)
        stroke(ctx, OUTLINE, lw * 1.4)
        rrect(ctx, w / 2 + sx * w * 0.18 - w * 0.07, h * 0.86, w * 0.14, h * 0.12, 3)
        fill_stroke(ctx, shade(c, 0.7), lw)
    ctx.new_sub_path()
    ctx.arc(w / 2, h * 0.6, w * 0.12, 0.2, math.pi - 0.2)
    stroke(ctx, OUTLINE, lw)


@painter('lever')
def lever(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    rrect(ctx, w * 0.4, h * 0.15, w * 0.2, h * 0.8, w * 0.1)
    fill_stroke(ctx, p.get('color') or '#90a4ae', lw)
    ellipse(ctx, w / 2, h * 0.15, w * 0.28, w * 0.28)
    fill_stroke(ctx, p.get('color2') or '#ef5350', lw)


# ---------------------------------------------------------------- everyday things

@painter('house')
def house(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#ffcc80')
    ctx.move_to(w * 0.5, h * 0.04)
    ctx.line_to(w * 0.96, h * 0.42)
    ctx.line_to(w * 0.04, h * 0.42)
    ctx.close_path()
    fill_stroke(ctx, p.get('color2') or '#e57373', lw)
    ctx.rectangle(w * 0.14, h * 0.42, w * 0.72, h * 0.54)
    fill_stroke(ctx, c, lw)
    rrect(ctx, w * 0.42, h * 0.64, w * 0.18, h * 0.32, 4)
    fill_stroke(ctx, '#8d6e63', lw)
    rrect(ctx, w * 0.2, h * 0.52, w * 0.15, h * 0.14, 3)
    fill_stroke(ctx, '#b3e5fc', lw * 0.7)
    rrect(ctx, w * 0.66, h * 0.52, w * 0.15, h * 0.14, 3)
    fill_stroke(ctx, '#b3e5fc', lw * 0.7)


@painter('tree')
def tree(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    rrect(ctx, w * 0.42, h * 0.55, w * 0.16, h * 0.43, 4)
    fill_stroke(ctx, '#8d6e63', lw)
    crown = ((0, 0.3, 0.36), (-0.2, 0.42, 0.25), (0.2, 0.42, 0.25))
    for dx, dy, r in crown:
        ellipse(ctx, w * (0.5 + dx), h * dy, w * r, h * r * 0.8)
    stroke(ctx, OUTLINE, lw * 2, preserve=True)   # outline first, then fill: one outline round the leaves
    fill_stroke(ctx, p.get('color') or '#66bb6a', 0)


@painter('flower')
def flower(ctx, w, h, p):
    lw = lw_of(w, h) * 1.1
    c = hue_or_color(p, '#f06292')
    s = min(w, h)
    cx, cy = w / 2, h / 2
    for i in range(6):
        a = i * math.pi / 3
        ellipse(ctx, cx + math.cos(a) * s * 0.24, cy + math.sin(a) * s * 0.24, s * 0.18, s * 0.18)
        fill_stroke(ctx, c, lw)
    ellipse(ctx, cx, cy, s * 0.16, s * 0.16)
    fill_stroke(ctx, '#ffd54f', lw)


@painter('leaf')
def leaf_p(ctx, w, h, p):
    c = col(p, 'color', '#66bb6a')
    lw = lw_of(w, h) * 1.3
    ctx.move_to(w * 0.04, h / 2)
    ctx.curve_to(w * 0.3, h * 0.02, w * 0.75, h * 0.02, w * 0.96, h / 2)
    ctx.curve_to(w * 0.75, h * 0.98, w * 0.3, h * 0.98, w * 0.04, h / 2)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    ctx.move_to(w * 0.08, h / 2)
    ctx.line_to(w * 0.9, h / 2)
    for i in range(1, 5):
        x = w * (0.1 + 0.18 * i)
        ctx.move_to(x, h / 2)
        ctx.line_to(x + w * 0.08, h * 0.3)
        ctx.move_to(x, h / 2)
        ctx.line_to(x + w * 0.08, h * 0.7)
    stroke(ctx, shade(c, 0.7), lw * 0.7)


@painter('crown')
def crown(ctx, w, h, p):
    """Crown shapes: 1 three points, 2 five points, 3 a rounded tiara, 4 one tall peak."""
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#ffd54f')
    kind = as_int(p.get('shape') or 1, 1)
    ctx.move_to(w * 0.06, h * 0.9)
    if kind == 2:
        ctx.line_to(w * 0.06, h * 0.35)
        for i in range(5):
            ctx.line_to(w * (0.06 + 0.88 * (i + 0.5) / 5), h * (0.12 if i % 2 == 0 else 0.22))
            ctx.line_to(w * (0.06 + 0.88 * (i + 1) / 5), h * 0.5 if i < 4 else h * 0.35)
    elif kind == 3:
        ctx.line_to(w * 0.06, h * 0.55)
        for i in range(3):
            x0, x1 = w * (0.06 + 0.88 * i / 3), w * (0.06 + 0.88 * (i + 1) / 3)
            top = h * (0.1 if i == 1 else 0.3)
            ctx.curve_to(x0, top, x1, top, x1, h * 0.55)
    elif kind == 4:
        ctx.line_to(w * 0.06, h * 0.5)
        ctx.line_to(w * 0.3, h * 0.45)
        ctx.line_to(w * 0.5, h * 0.04)
        ctx.line_to(w * 0.7, h * 0.45)
        ctx.line_to(w * 0.94, h * 0.5)
    else:
        ctx.line_to(w * 0.06, h * 0.3)
        ctx.line_to(w * 0.28, h * 0.55)
        ctx.line_to(w * 0.5, h * 0.1)
        ctx.line_to(w * 0.72, h * 0.55)
        ctx.line_to(w * 0.94, h * 0.3)
    ctx.line_to(w * 0.94, h * 0.9)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    ctx.rectangle(w * 0.06, h * 0.78, w * 0.88, h * 0.12)
    fill_stroke(ctx, shade(c, 0.85), lw * 0.8)
    for i, gc in enumerate(('#e91e63', '#29b6f6', '#66bb6a')):
        ellipse(ctx, w * (0.28 + 0.22 * i), h * 0.66, min(w, h) * 0.07, min(w, h) * 0.07)
        fill_stroke(ctx, gc, lw * 0.6)


@painter('wand')
def wand(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    ctx.move_to(w * 0.5, h * 0.3)
    ctx.line_to(w * 0.5, h * 0.97)
    outlined_stroke(ctx, col(p, 'color2', '#8d6e63'), max(4, w * 0.12), max(4, w * 0.12) + lw)
    star_path(ctx, w / 2, h * 0.2, min(w * 0.48, h * 0.2), min(w * 0.2, h * 0.08))
    fill_stroke(ctx, p.get('color') or '#ffd23f', lw)


@painter('wings')
def wings(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#b39ddb')
    if p.get('flap'):
        # frames of a flap: the wings fold in and open again
        f = (1.0, 0.86, 0.72, 0.86)[(int(p['flap']) - 1) % 4]
        ctx.translate(w / 2 * (1 - f), 0)
        ctx.scale(f, 1)
    for sx in (-1, 1):
        ctx.move_to(w / 2, h * 0.45)
        ctx.curve_to(w / 2 + sx * w * 0.2, h * 0.0, w / 2 + sx * w * 0.55, h * 0.0, w / 2 + sx * w * 0.46, h * 0.35)
        ctx.curve_to(w / 2 + sx * w * 0.42, h * 0.55, w / 2 + sx * w * 0.2, h * 0.5, w / 2, h * 0.5)
        ctx.close_path()
        fill_stroke(ctx, c, lw, alpha=0.9)
        ctx.move_to(w / 2, h * 0.52)
        ctx.curve_to(w / 2 + sx * w * 0.35, h * 0.55, w / 2 + sx * w * 0.4, h * 0.95, w / 2 + sx * w * 0.2, h * 0.9)
        ctx.curve_to(w / 2 + sx * w * 0.1, h * 0.85, w / 2 + sx * w * 0.05, h * 0.6, w / 2, h * 0.52)
        ctx.close_path()
        fill_stroke(ctx, shade(c, 1.2), lw, alpha=0.9)


@painter('dress')
def dress(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#f48fb1')
    ctx.move_to(w * 0.36, h * 0.05)
    ctx.line_to(w * 0.64, h * 0.05)
    ctx.line_to(w * 0.7, h * 0.35)
    ctx.line_to(w * 0.95, h * 0.95)
    ctx.line_to(w * 0.05, h * 0.95)
    ctx.line_to(w * 0.3, h * 0.35)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    ctx.rectangle(w * 0.3, h * 0.33, w * 0.4, h * 0.05)
    fill_stroke(ctx, p.get('color2') or '#ffffff', lw * 0.6)


@painter('cake')
def cake(ctx, w, h, p):
    """A cake. With `layout` (rows of part, colour, x, y, w, h[, candle foot] in a box of
    `layout_size`, drawn in that order) it is the jigsaw's pieces put together on their spots, so
    its outline is exactly what the pieces cover."""
    lw = lw_of(w, h) * 1.2
    if p.get('layout'):
        lw_ref, lh_ref = p.get('layout_size', [w, h])
        k = min(w / float(lw_ref), h / float(lh_ref))
        ox, oy = (w - lw_ref * k) / 2, (h - lh_ref * k) / 2
        for row in p['layout']:
            part, color, x, y, pw, ph = row[:6]
            spec = {'part': part, 'color': color, 'fill': True}
            if len(row) > 6:
                spec['stand'] = row[6]
            ctx.save()
            ctx.translate(ox + x * k, oy + y * k)
            PAINTERS['cakepart'](ctx, pw * k, ph * k, spec)
            ctx.restore()
        return
    rrect(ctx, w * 0.08, h * 0.45, w * 0.84, h * 0.5, 8)
    fill_stroke(ctx, p.get('color') or '#f8bbd0', lw)
    rrect(ctx, w * 0.2, h * 0.22, w * 0.6, h * 0.26, 8)
    fill_stroke(ctx, p.get('color2') or '#fff59d', lw)
    ctx.move_to(w / 2, h * 0.22)
    ctx.line_to(w / 2, h * 0.08)
    stroke(ctx, '#e57373', lw * 2)
    ellipse(ctx, w / 2, h * 0.05, w * 0.03, h * 0.04)
    flat(ctx, '#ffa726')


@painter('gift')
def gift(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#42a5f5')
    ctx.rectangle(w * 0.1, h * 0.35, w * 0.8, h * 0.6)
    fill_stroke(ctx, c, lw)
    ctx.rectangle(w * 0.05, h * 0.22, w * 0.9, h * 0.15)
    fill_stroke(ctx, shade(c, 1.2), lw)
    ctx.rectangle(w * 0.43, h * 0.22, w * 0.14, h * 0.73)
    fill_stroke(ctx, p.get('color2') or '#ffeb3b', lw)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.14, h * 0.15, w * 0.14, h * 0.08)
        fill_stroke(ctx, p.get('color2') or '#ffeb3b', lw)


@painter('necklace', 'bracelet')
def necklace(ctx, w, h, p):
    lw = lw_of(w, h)
    n = int(p.get('beads', 12))
    if not p.get('open', True):
        # the thread the beads hang on
        ellipse(ctx, w / 2, h / 2, w * 0.4, h * 0.4)
        stroke(ctx, '#ffd54f', lw * 1.5)
    for i in range(n):
        a = math.pi * 0.1 + math.pi * 0.8 * i / (n - 1) if p.get('open', True) else 2 * math.pi * i / n
        x = w / 2 + math.cos(a) * w * 0.4
        y = h * 0.35 + math.sin(a) * h * 0.5 if p.get('open', True) else h / 2 + math.sin(a) * h * 0.4
        ellipse(ctx, x, y, min(w, h) * 0.06, min(w, h) * 0.06)
        fill_stroke(ctx, hue_color(i + int(p.get('seed', 0))), lw)


@painter('bead', 'dot')
def bead(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
    fill_stroke(ctx, p.get('color') or '#ff7043', lw)
    shine(ctx, w * 0.38, h * 0.35, w * 0.12, h * 0.08)
    if p.get('label') is not None:
        text(ctx, str(p['label']), w / 2, h / 2, min(w, h) * 0.5, max_w=w * 0.8)



@painter('book')
def book(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#7e57c2')
    rrect(ctx, w * 0.08, h * 0.06, w * 0.84, h * 0.88, 6)
    fill_stroke(ctx, c, lw)
    rrect(ctx, w * 0.08, h * 0.06, w * 0.12, h * 0.88, 4)
    fill_stroke(ctx, shade(c, 0.75), lw)
    icon(ctx, p.get('icon', 'star'), w * 0.56, h * 0.45, min(w, h) * 0.4, '#ffe14d')


@painter('crayon', 'pencil')
def crayon(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#e53935')
    ctx.save()
    w, h = quarter_turn(ctx, w, h)
    ctx.move_to(w / 2, h * 0.02)
    ctx.line_to(w * 0.82, h * 0.25)
    ctx.line_to(w * 0.18, h * 0.25)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    rrect(ctx, w * 0.18, h * 0.25, w * 0.64, h * 0.72, 3)
    fill_stroke(ctx, c, lw)
    rrect(ctx, w * 0.18, h * 0.4, w * 0.64, h * 0.3, 2)
    fill_stroke(ctx, shade(c, 1.35), lw * 0.6)
    if p.get('rainbow'):
        for i, rc in enumerate(('#e53935', '#fb8c00', '#fdd835', '#43a047', '#1e88e5', '#8e24aa')):
            ctx.rectangle(w * 0.18, h * (0.25 + 0.12 * i), w * 0.64, h * 0.12)
            flat(ctx, rc)
        rrect(ctx, w * 0.18, h * 0.25, w * 0.64, h * 0.72, 3)
        stroke(ctx, OUTLINE, lw)
    ctx.restore()


@painter('paintbrush')
def paintbrush(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    rrect(ctx, w * 0.4, h * 0.35, w * 0.2, h * 0.62, w * 0.1)
    fill_stroke(ctx, '#a1887f', lw)
    rrect(ctx, w * 0.36, h * 0.25, w * 0.28, h * 0.12, 2)
    fill_stroke(ctx, '#cfd8dc', lw)
    ctx.move_to(w * 0.36, h * 0.25)
    ctx.curve_to(w * 0.3, h * 0.1, w * 0.5, h * 0.0, w * 0.5, h * 0.0)
    ctx.curve_to(w * 0.5, h * 0.0, w * 0.7, h * 0.1, w * 0.64, h * 0.25)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#29b6f6', lw)


@painter('bucket', 'paint')
def bucket(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#29b6f6')
    ctx.move_to(w * 0.12, h * 0.25)
    ctx.line_to(w * 0.88, h * 0.25)
    ctx.line_to(w * 0.78, h * 0.96)
    ctx.line_to(w * 0.22, h * 0.96)
    ctx.close_path()
    fill_stroke(ctx, '#eceff1', lw)
    ellipse(ctx, w / 2, h * 0.25, w * 0.38, h * 0.08)
    fill_stroke(ctx, c, lw)


@painter('splat', 'blob')
def splat(ctx, w, h, p):
    c = col(p, 'color', '#29b6f6')
    lw = lw_of(w, h)
    n = 9
    for i in range(n * 2 + 1):
        a = i * math.pi / n
        r = (0.46 if i % 2 == 0 else 0.33) * min(w, h)
        x, y = w / 2 + math.cos(a) * r, h / 2 + math.sin(a) * r
        (ctx.move_to if i == 0 else ctx.line_to)(x, y)
    ctx.close_path()
    fill_stroke(ctx, c, lw)


@painter('towel')
def towel(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#4dd0e1')
    rrect(ctx, w * 0.06, h * 0.06, w * 0.88, h * 0.88, min(w, h) * 0.08)
    fill_stroke(ctx, c, lw)
    for i in range(2):
        ctx.rectangle(w * 0.06, h * (0.2 + 0.55 * i), w * 0.88, h * 0.06)
        flat(ctx, '#ffffff', 0.8)


@painter('dryer')
def dryer(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ba68c8')
    rrect(ctx, w * 0.5, h * 0.45, w * 0.2, h * 0.5, w * 0.06)
    fill_stroke(ctx, shade(c, 0.8), lw)
    rrect(ctx, w * 0.05, h * 0.12, w * 0.75, h * 0.38, h * 0.18)
    fill_stroke(ctx, c, lw)
    ellipse(ctx, w * 0.8, h * 0.31, w * 0.12, h * 0.19)
    fill_stroke(ctx, '#eceff1', lw)


@painter('umbrella')
def umbrella(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    ctx.move_to(w * 0.04, h * 0.45)
    ctx.curve_to(w * 0.1, h * 0.0, w * 0.9, h * 0.0, w * 0.96, h * 0.45)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#ef5350', lw)
    ctx.move_to(w / 2, h * 0.45)
    ctx.line_to(w / 2, h * 0.9)
    ctx.arc_negative(w * 0.44, h * 0.9, w * 0.06, 0, math.pi)
    stroke(ctx, OUTLINE, lw * 1.5)


@painter('lamp')
def lamp(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    ctx.move_to(w * 0.25, h * 0.05)
    ctx.line_to(w * 0.75, h * 0.05)
    ctx.line_to(w * 0.92, h * 0.45)
    ctx.line_to(w * 0.08, h * 0.45)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#ffe082', lw)
    rrect(ctx, w * 0.45, h * 0.45, w * 0.1, h * 0.45, 3)
    fill_stroke(ctx, '#8d6e63', lw)
    ellipse(ctx, w / 2, h * 0.93, w * 0.3, h * 0.05)
    fill_stroke(ctx, '#8d6e63', lw)


@painter('window')
def window(ctx, w, h, p):
    """A window frame with a cross of bars. Its glass shows what is behind the picture: clear when
    the window stands open (its two casements swung out to the sides), tinted when it is shut."""
    lw = lw_of(w, h) * 1.5
    wood = p.get('color2') or '#8d6e63'
    x0, y0, x1, y1 = w * 0.1, h * 0.08, w * 0.9, h * 0.92
    ctx.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, 6)
    rrect(ctx, x0, y0, x1 - x0, y1 - y0, 4)
    fill_stroke(ctx, wood, lw)
    ctx.set_fill_rule(cairo.FILL_RULE_WINDING)
    if p.get('open'):
        # the casements stand open against the frame, seen edge-on as narrow slanted panes
        for sx in (-1, 1):
            e = x0 if sx < 0 else x1
            ctx.move_to(e, y0)
            ctx.line_to(e + sx * w * 0.08, y0 + h * 0.06)
            ctx.line_to(e + sx * w * 0.08, y1 - h * 0.06)
            ctx.line_to(e, y1)
            ctx.close_path()
            fill_stroke(ctx, '#b3e5fc', lw * 0.7, alpha=0.5)
        return
    rrect(ctx, x0, y0, x1 - x0, y1 - y0, 4)
    fill_stroke(ctx, p.get('color') or '#b3e5fc', lw, alpha=float(p.get('glass', 1.0)))
    ctx.move_to(x0 + (x1 - x0) * 0.15, y0 + (y1 - y0) * 0.4)
    ctx.line_to(x0 + (x1 - x0) * 0.35, y0 + (y1 - y0) * 0.12)
    stroke(ctx, '#ffffff', lw, 0.5)
    ctx.move_to(w / 2, y0)
    ctx.line_to(w / 2, y1)
    ctx.move_to(x0, h / 2)
    ctx.line_to(x1, h / 2)
    stroke(ctx, wood, lw)


@painter('curtain')
def curtain(ctx, w, h, p):
    """A gathered valance across the top and a drape down each side, leaving the middle open;
    `sway` (0..3) blows the drapes a little further into the room each frame."""
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#e57373')
    sway = float(p.get('sway', 0)) * w * 0.02
    for sx in (-1, 1):
        e = 0 if sx < 0 else w
        inner = w * 0.14
        ctx.move_to(e, h * 0.2)
        ctx.line_to(e - sx * inner, h * 0.2)
        ctx.curve_to(e - sx * (inner + sway), h * 0.55, e - sx * (inner * 0.6 + sway * 1.5), h * 0.8,
                     e - sx * (inner * 0.7 + sway * 2), h - lw)
        ctx.line_to(e, h - lw)
        ctx.close_path()
        fill_stroke(ctx, shade(c, 0.9), lw)
        for k in (0.33, 0.66):
            ctx.move_to(e - sx * inner * k, h * 0.25)
            ctx.line_to(e - sx * (inner * k * 0.8 + sway * 1.5 * k), h * 0.95)
        stroke(ctx, shade(c, 0.7), lw * 0.7)
    ctx.move_to(lw, lw)
    ctx.line_to(w - lw, lw)
    for i in range(8, -1, -1):
        ctx.line_to(w * i / 8, h * (0.3 if i % 2 else 0.36))
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    for i in range(1, 8):
        ctx.move_to(w * i / 8, lw)
        ctx.line_to(w * i / 8, h * 0.3)
    stroke(ctx, shade(c, 0.75), lw * 0.8)


@painter('car')
def car(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#ef5350')
    rrect(ctx, w * 0.04, h * 0.4, w * 0.92, h * 0.35, h * 0.12)
    fill_stroke(ctx, c, lw)
    ctx.move_to(w * 0.22, h * 0.4)
    ctx.line_to(w * 0.32, h * 0.12)
    ctx.line_to(w * 0.68, h * 0.12)
    ctx.line_to(w * 0.8, h * 0.4)
    ctx.close_path()
    fill_stroke(ctx, '#b3e5fc', lw)
    for x in (0.25, 0.75):
        ellipse(ctx, w * x, h * 0.78, h * 0.16, h * 0.16)
        fill_stroke(ctx, '#455a64', lw)


@painter('vase')
def vase(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    if p.get('wide'):
        # a round-bellied vase that fills its box, with a band of dots round its belly
        c = p.get('color') or '#4db6ac'
        ctx.move_to(w * 0.28, h * 0.04)
        ctx.line_to(w * 0.72, h * 0.04)
        ctx.curve_to(w * 0.62, h * 0.16, w * 0.62, h * 0.22, w * 0.7, h * 0.28)
        ctx.curve_to(w * 1.0, h * 0.42, w * 1.0, h * 0.75, w * 0.74, h * 0.96)
        ctx.line_to(w * 0.26, h * 0.96)
        ctx.curve_to(w * 0.0, h * 0.75, w * 0.0, h * 0.42, w * 0.3, h * 0.28)
        ctx.curve_to(w * 0.38, h * 0.22, w * 0.38, h * 0.16, w * 0.28, h * 0.04)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        ctx.move_to(w * 0.05, h * 0.55)
        ctx.curve_to(w * 0.35, h * 0.62, w * 0.65, h * 0.62, w * 0.95, h * 0.55)
        stroke(ctx, shade(c, 1.4), lw * 3)
        for i in range(7):
            x = w * (0.14 + 0.12 * i)
            ellipse(ctx, x, h * 0.66 + math.sin(i) * h * 0.01, w * 0.025, w * 0.025)
            flat(ctx, '#ffffff', 0.8)
        return
    ctx.move_to(w * 0.32, h * 0.05)
    ctx.line_to(w * 0.68, h * 0.05)
    ctx.curve_to(w * 0.6, h * 0.25, w * 0.98, h * 0.45, w * 0.78, h * 0.95)
    ctx.line_to(w * 0.22, h * 0.95)
    ctx.curve_to(w * 0.02, h * 0.45, w * 0.4, h * 0.25, w * 0.32, h * 0.05)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#4db6ac', lw)




@painter('mirror')
def mirror(ctx, w, h, p):
    lw = lw_of(w, h) * 1.4
    ellipse(ctx, w / 2, h * 0.4, w * 0.4, h * 0.36)
    fill_stroke(ctx, '#f8bbd0', lw)
    ellipse(ctx, w / 2, h * 0.4, w * 0.32, h * 0.29)
    fill_stroke(ctx, '#e1f5fe', lw * 0.6)
    rrect(ctx, w * 0.44, h * 0.74, w * 0.12, h * 0.24, 4)
    fill_stroke(ctx, '#f8bbd0', lw)


@painter('tooth')
def tooth(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    ctx.move_to(w * 0.15, h * 0.15)
    ctx.curve_to(w * 0.35, h * 0.0, w * 0.65, h * 0.0, w * 0.85, h * 0.15)
    ctx.curve_to(w * 1.0, h * 0.45, w * 0.75, h * 0.6, w * 0.72, h * 0.95)
    ctx.curve_to(w * 0.6, h * 0.95, w * 0.6, h * 0.6, w * 0.5, h * 0.6)
    ctx.curve_to(w * 0.4, h * 0.6, w * 0.4, h * 0.95, w * 0.28, h * 0.95)
    ctx.curve_to(w * 0.25, h * 0.6, w * 0.0, h * 0.45, w * 0.15, h * 0.15)
    ctx.close_path()
    fill_stroke(ctx, p.get('color') or '#ffffff', lw)
    shine(ctx, w * 0.35, h * 0.25, w * 0.1, h * 0.06, 0.8)



@painter('pillow', 'bed')
def pillow(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    rrect(ctx, w * 0.05, h * 0.1, w * 0.9, h * 0.8, min(w, h) * 0.3)
    fill_stroke(ctx, p.get('color') or '#90caf9', lw)


@painter('blanket')
def blanket(ctx, w, h, p):
    """A quilt with the sheet folded over its top edge. `cover` is how much of its box it covers
    from the bottom (1 = all, up to the sleeper's chin); a quilt kicked off lies in a heap."""
    lw = lw_of(w, h) * 1.2
    c = col(p, 'color', '#7e57c2')
    cover = float(p.get('cover', 1.0))
    top = h * (1 - cover) + h * 0.06
    ctx.move_to(w * 0.04, h * 0.94)
    ctx.line_to(w * 0.04, top + h * 0.08)
    k = float(p.get('ruffle', 0))
    for i in range(4):
        xa, xb = w * (0.04 + 0.23 * i), w * (0.04 + 0.23 * (i + 1))
        ctx.curve_to(xa + (xb - xa) * 0.3, top - h * 0.06 * k, xb - (xb - xa) * 0.3, top + h * 0.06 * k, xb, top)
    ctx.line_to(w * 0.96, h * 0.94)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    if not k:
        # the folded sheet along the top
        rrect(ctx, w * 0.05, top - h * 0.01, w * 0.9, h * 0.09, h * 0.04)
        fill_stroke(ctx, '#f5f5f5', lw * 0.8)
    # quilted squares with a star in each
    for i in range(1, 4):
        ctx.move_to(w * (0.04 + 0.23 * i), top + h * 0.1)
        ctx.line_to(w * (0.04 + 0.23 * i), h * 0.93)
    stroke(ctx, shade(c, 0.8), lw * 0.8)
    for i in range(4):
        y = top + (h * 0.94 - top) * 0.55
        if y < h * 0.9:
            star_path(ctx, w * (0.155 + 0.23 * i), y, min(w, h) * 0.05, min(w, h) * 0.02)
            flat(ctx, '#ffffff', 0.7)


@painter('food', 'plate')
def food(ctx, w, h, p):
    lw = lw_of(w, h) * 1.2
    ellipse(ctx, w / 2, h * 0.65, w * 0.46, h * 0.3)
    fill_stroke(ctx, '#eceff1', lw)
    ellipse(ctx, w / 2, h * 0.5, w * 0.3, h * 0.25)
    fill_stroke(ctx, p.get('color') or '#ffb74d', lw)
    for i in range(3):
        ellipse(ctx, w * (0.4 + 0.1 * i), h * 0.45, w * 0.04, h * 0.04)
        flat(ctx, '#66bb6a')


@painter('picture')
def picture(ctx, w, h, p):
    """A framed story picture: its scene drawn small with its caption as the title."""
    lw = lw_of(w, h) * 1.4
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, 14)
    fill_stroke(ctx, '#fff4d6', lw)
    g = cairo.LinearGradient(0, h * 0.08, 0, h * 0.85)
    g.add_color_stop_rgb(0, *col(p, 'color', '#9fd8f5'))
    g.add_color_stop_rgb(1, *col(p, 'color2', '#fbe7c6'))
    rrect(ctx, w * 0.06, h * 0.06, w * 0.88, h * 0.8, 10)
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke(ctx, OUTLINE, lw * 0.6)
    # a fairy silhouette and stars over the scene
    s = min(w, h) * 0.16
    cx, cy = w * 0.5, h * 0.55
    for sx in (-1, 1):
        ellipse(ctx, cx + sx * s * 0.55, cy - s * 0.35, s * 0.5, s * 0.3)
        flat(ctx, '#e1bee7', 0.9, preserve=True)
        stroke(ctx, OUTLINE, lw * 0.5)
    ellipse(ctx, cx, cy - s * 0.6, s * 0.32, s * 0.3)
    fill_stroke(ctx, '#ffe0b2', lw * 0.6)
    ctx.move_to(cx, cy - s * 0.3)
    ctx.line_to(cx + s * 0.4, cy + s * 0.6)
    ctx.line_to(cx - s * 0.4, cy + s * 0.6)
    ctx.close_path()
    fill_stroke(ctx, '#f48fb1', lw * 0.6)
    for i in range(7):
        star_path(ctx, w * (0.12 + 0.13 * i), h * (0.15 + 0.05 * (i % 3)), s * 0.2, s * 0.08)
        fill_stroke(ctx, '#ffe14d', lw * 0.4)
    draw_props(ctx, w, h, p.get('props', []))
    if p.get('label'):
        text(ctx, p['label'], w / 2, h * 0.93, h * 0.045, max_w=w * 0.85)
