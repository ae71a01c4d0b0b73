"""Flat outlined drawings, one painter per kind of thing the game shows.

Every painter draws into the whole w x h box: paint(ctx, w, h, p) with p the manifest entry's
parameters (colour, second colour, icon, label text, ...).
"""
import math

import cairo

from .canvas import (OUTLINE, rgb, shade, hue_color, rrect, ellipse, star_path, heart_path,
                     fill_stroke, flat, stroke, outlined_stroke, shine, text)

PAINTERS = {}


def painter(*names):
    def reg(fn):
        for n in names:
            PAINTERS[n] = fn
        return fn
    return reg


def col(p, key='color', default='#f2a65a'):
    return rgb(p.get(key) or default)


def as_int(v, default=0):
    """A whole-number parameter; `default` when it is missing or not a number."""
    try:
        return int(v)
    except (TypeError, ValueError):
        return default


def hue_or_color(p, default):
    """The colour of hue number p["hue"] when given, else p["color"] (or `default`)."""
    if p.get('hue') is not None:
        return hue_color(as_int(p['hue']))
    return col(p, 'color', default)


def lw_of(w, h):
    return max(1.5, min(w, h) / 40.0)


def cat_ears(ctx, w, h, c, lw, outer, tip, inner):
    """Two pointed ears mirrored about the middle; each corner is (share of w from the middle,
    share of h)."""
    for sx in (-1, 1):
        ctx.move_to(w / 2 + sx * w * outer[0], h * outer[1])
        ctx.line_to(w / 2 + sx * w * tip[0], h * tip[1])
        ctx.line_to(w / 2 + sx * w * inner[0], h * inner[1])
        ctx.close_path()
        fill_stroke(ctx, c, lw)


def kitten_marks(ctx, w, h, lw, y, light='#fff3e0', stripe='#e08a2c', smile=True):
    """Tindlewick's face on a head filling the box: three tabby stripes on the forehead, a cream
    muzzle centred at `y` (share of the height) with pink cheeks, nose, whiskers and, with `smile`,
    a cat's smile."""
    for dx in (-0.07, 0.0, 0.07):
        ctx.move_to(w * (0.5 + dx), h * 0.06 + lw)
        ctx.line_to(w * (0.5 + dx * 0.8), h * 0.21)
    stroke(ctx, stripe, lw * 1.3)
    ellipse(ctx, w / 2, h * y, w * 0.19, h * 0.14)
    flat(ctx, light)
    for sx in (-1, 1):
        ellipse(ctx, w / 2 + sx * w * 0.28, h * (y - 0.03), w * 0.06, h * 0.04)
        flat(ctx, '#ff8a80', 0.6)
    ctx.move_to(w * 0.455, h * (y - 0.09))
    ctx.line_to(w * 0.545, h * (y - 0.09))
    ctx.line_to(w * 0.5, h * (y - 0.03))
    ctx.close_path()
    fill_stroke(ctx, '#ff80ab', lw * 0.6)
    if smile:
        for cx in (0.455, 0.545):
            ctx.new_sub_path()
            ctx.arc(w * cx, h * (y + 0.005), w * 0.045, 0.2, math.pi - 0.2)
        stroke(ctx, OUTLINE, lw * 0.8)
    for sx in (-1, 1):
        for dy in (-0.035, 0.0, 0.035):
            ctx.move_to(w / 2 + sx * w * 0.16, h * (y + dy * 0.5))
            ctx.line_to(w / 2 + sx * (w / 2 - lw), h * (y - 0.02 + dy * 1.6))
    stroke(ctx, OUTLINE, lw * 0.6)


def quarter_turn(ctx, w, h, tall=True, clockwise=True):
    """For a thing drawn standing (or lying, tall=False) in a box of the other shape: turn the
    context a quarter and return the box size to draw in. The caller saves and restores."""
    if (h >= w) if tall else (w >= h):
        return w, h
    if clockwise:
        ctx.translate(w, 0)
        ctx.rotate(math.pi / 2)
    else:
        ctx.translate(0, h)
        ctx.rotate(-math.pi / 2)
    return h, w


# ---------------------------------------------------------------- screens and frames

@painter('background')
def background(ctx, w, h, p):
    top = col(p, 'color', '#9fd8f5')
    bottom = col(p, 'color2', '#fbe7c6')
    if p.get('clip'):
        # only this part of the picture (shares x0, y0, x1, y1) is painted: a sky seen through a
        # window sprite stays inside its frame
        x0, y0, x1, y1 = p['clip']
        ctx.rectangle(w * x0, h * y0, w * (x1 - x0), h * (y1 - y0))
        ctx.clip()
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *top)
    g.add_color_stop_rgb(1, *bottom)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    style = p.get('style', 'outdoor')
    lw = lw_of(w, h) * 1.2
    if style in ('outdoor', 'map', 'night'):
        if style == 'night':
            for i in range(30):
                x = (i * 197 % 97) / 97.0 * w
                y = (i * 131 % 61) / 61.0 * h * 0.5
                star_path(ctx, x, y, 6, 2.5)
                flat(ctx, '#fff6b0')
            ellipse(ctx, w * 0.8, h * 0.12, w * 0.07, w * 0.07)
            fill_stroke(ctx, '#fff3c4', lw)
        else:
            if p.get('sun', True):
                ellipse(ctx, w * 0.82, h * 0.1, w * 0.08, w * 0.08)
                fill_stroke(ctx, '#ffd94a', lw)
            for cx, cy, s in ((0.2, 0.12, 1.0), (0.55, 0.2, 0.8)):
                cloud(ctx, w * cx, h * cy, w * 0.12 * s)
        # rolling hills (a level map is nearly all land, with a strip of sky at the top)
        top = 0.16 if style == 'map' else 0.7
        def hill():
            ctx.move_to(0, h * (top + 0.02))
            ctx.curve_to(w * 0.3, h * (top - 0.08), w * 0.6, h * (top + 0.1), w, h * (top - 0.02))
        hill()
        ctx.line_to(w, h)
        ctx.line_to(0, h)
        ctx.close_path()
        fill_stroke(ctx, p.get('ground') or '#8fd16a', 0)
        hill()
        stroke(ctx, OUTLINE, lw)
        if style == 'map':
            # the road runs through the stations (design points, y up from the bottom)
            pts = [(x, h - y) for x, y in p.get('path', [])] or [(w * 0.5, h * (1 - i / 8.5)) for i in range(9)]
            pts = [(pts[0][0], h + 20)] + pts
            ctx.move_to(*pts[0])
            for i in range(1, len(pts)):
                p0 = pts[max(0, i - 2)]
                p1, p2 = pts[i - 1], pts[i]
                p3 = pts[min(len(pts) - 1, i + 1)]
                ctx.curve_to(p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6,
                             p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6, p2[0], p2[1])
            ctx.set_source_rgba(*rgb('#d9b27c'), 1)
            ctx.set_line_width(w * 0.05)
            ctx.stroke_preserve()
            ctx.set_source_rgba(1, 1, 1, 0.5)
            ctx.set_dash([w * 0.02, w * 0.03])
            ctx.set_line_width(w * 0.008)
            ctx.stroke()
            ctx.set_dash([])
    elif style == 'storm':
        # a stormy night: heavy clouds, slanting rain and, on the flash, a bolt of lightning
        for cx, cy, r in ((0.15, 0.12, 0.22), (0.5, 0.05, 0.28), (0.85, 0.14, 0.22), (0.35, 0.2, 0.18)):
            cloud(ctx, w * cx, h * cy, w * r, p.get('cloud', '#546e7a'))
        for i in range(22):
            x = (i * 53 % 29) / 29.0 * w
            y = h * (0.3 + (i * 37 % 17) / 17.0 * 0.6)
            ctx.move_to(x, y)
            ctx.line_to(x - w * 0.03, y + h * 0.1)
        stroke(ctx, p.get('rain', '#90a4ae'), lw * 0.6, 0.8)
        if p.get('bolt'):
            pts = [(0.55, 0.15), (0.45, 0.45), (0.55, 0.45), (0.42, 0.9), (0.66, 0.38), (0.56, 0.38), (0.64, 0.15)]
            ctx.move_to(w * pts[0][0], h * pts[0][1])
            for x, y in pts[1:]:
                ctx.line_to(w * x, h * y)
            ctx.close_path()
            fill_stroke(ctx, '#fff59d', lw)
    elif style == 'river':
        for i in range(14):
            y = h * (i + 0.5) / 14
            ctx.move_to(0, y)
            for k in range(8):
                ctx.curve_to(w * (k + 0.25) / 8, y - 10, w * (k + 0.75) / 8, y + 10, w * (k + 1) / 8, y)
        stroke(ctx, '#e1f5fe', lw * 0.8, 0.5)
    elif style in ('room', 'workshop', 'bathroom', 'kitchen', 'bedroom'):
        # wall, floor and a window
        ctx.rectangle(0, h * 0.7, w, h * 0.3)
        fill_stroke(ctx, p.get('ground') or '#c89a6a', 0)
        ctx.move_to(0, h * 0.7)
        ctx.line_to(w, h * 0.7)
        stroke(ctx, OUTLINE, lw)
        for i in range(8):
            ctx.move_to(i * w / 8, h * 0.7)
            ctx.line_to(i * w / 8 - w * 0.05, h)
        stroke(ctx, shade('#c89a6a', 0.7), lw * 0.6)
        if p.get('window', True):
            rrect(ctx, w * 0.62, h * 0.12, w * 0.28, h * 0.22, 8)
            fill_stroke(ctx, '#bfe8ff', lw * 1.5, '#6b4a2e')
            ctx.move_to(w * 0.76, h * 0.12)
            ctx.line_to(w * 0.76, h * 0.34)
            ctx.move_to(w * 0.62, h * 0.23)
            ctx.line_to(w * 0.9, h * 0.23)
            stroke(ctx, '#6b4a2e', lw)
        room_details(ctx, w, h, p, lw)
        if style == 'workshop':
            for y in (0.45, 0.58):
                rrect(ctx, w * 0.05, h * y, w * 0.4, h * 0.02, 3)
                fill_stroke(ctx, '#9b6b3f', lw * 0.7)
        if style == 'bedroom' and not p.get('bed'):
            rrect(ctx, w * 0.05, h * 0.55, w * 0.55, h * 0.2, 20)
            fill_stroke(ctx, '#f5c0d8', lw)
    draw_props(ctx, w, h, p.get('props', []))
    label = p.get('label')
    if label:
        text(ctx, label, w / 2, h * 0.05, min(w, h) * 0.04, max_w=w * 0.9)


def room_details(ctx, w, h, p, lw):
    """What a scene puts into a room where its own pictures need it, as shares of the picture (y
    from the top): the night seen behind a window sprite ("night_patch": x0, y0, x1, y1), lamp
    light ("glow": x, y, radius), shelves and tables that things stand on ("shelves": x0, x1, y;
    "tables": x0, x1, top, bottom) and a bed ("bed": x0, headboard top, x1, bottom), whose sheet
    runs from under the pillow to the footboard."""
    wood = '#8d6e63'
    patch = p.get('night_patch')
    if patch:
        x0, y0, x1, y1 = patch
        g = cairo.LinearGradient(0, h * y0, 0, h * y1)
        g.add_color_stop_rgb(0, *rgb('#1a2233'))
        g.add_color_stop_rgb(1, *rgb('#2e3b55'))
        ctx.rectangle(w * x0, h * y0, w * (x1 - x0), h * (y1 - y0))
        ctx.set_source(g)
        ctx.fill()
    for gx, gy, gr in p.get('glow', []):
        g = cairo.RadialGradient(w * gx, h * gy, 0, w * gx, h * gy, w * gr)
        g.add_color_stop_rgba(0, 1, 0.95, 0.7, 0.55)
        g.add_color_stop_rgba(1, 1, 0.95, 0.7, 0)
        ctx.arc(w * gx, h * gy, w * gr, 0, 2 * math.pi)
        ctx.set_source(g)
        ctx.fill()
    for x0, x1, y in p.get('shelves', []):
        rrect(ctx, w * x0, h * y, w * (x1 - x0), h * 0.014, 3)
        fill_stroke(ctx, wood, lw * 0.8)
        for fx in (x0 + 0.03, x1 - 0.03):
            ctx.move_to(w * fx, h * (y + 0.014))
            ctx.line_to(w * (fx + (0.02 if fx < (x0 + x1) / 2 else -0.02)), h * (y + 0.04))
        stroke(ctx, wood, lw * 0.8)
    for x0, x1, top, bottom in p.get('tables', []):
        for fx in (x0 + 0.02, x1 - 0.04):
            rrect(ctx, w * fx, h * top, w * 0.02, h * (bottom - top), 2)
            fill_stroke(ctx, shade(wood, 0.8), lw * 0.7)
        rrect(ctx, w * x0, h * top, w * (x1 - x0), h * 0.02, 4)
        fill_stroke(ctx, wood, lw * 0.8)
        rrect(ctx, w * (x0 + 0.01), h * (top + 0.03), w * (x1 - x0 - 0.02), h * 0.06, 4)
        fill_stroke(ctx, shade(wood, 1.15), lw * 0.7)
    bed = p.get('bed')
    if bed:
        x0, top, x1, bottom = bed
        bw = w * (x1 - x0)
        rrect(ctx, w * x0, h * top, bw, h * 0.12, 24)                  # headboard
        fill_stroke(ctx, '#a1887f', lw)
        for i in range(1, 5):
            ctx.move_to(w * x0 + bw * i / 5, h * (top + 0.02))
            ctx.line_to(w * x0 + bw * i / 5, h * (top + 0.1))
        stroke(ctx, shade('#a1887f', 0.8), lw * 0.7)
        rrect(ctx, w * x0 + lw, h * (top + 0.08), bw - 2 * lw, h * (bottom - top - 0.13), 18)   # sheet
        fill_stroke(ctx, p.get('sheet', '#e8eaf6'), lw)
        rrect(ctx, w * x0 - lw, h * (bottom - 0.07), bw + 2 * lw, h * 0.07, 10)   # footboard
        fill_stroke(ctx, '#a1887f', lw)


def draw_props(ctx, w, h, props):
    """Scenery that tells one place from another: [painter, x share, y share, size, colour]."""
    for prop in props:
        name, fx, fy, size = prop[0], prop[1], prop[2], prop[3]
        fn = PAINTERS.get(name)
        if fn is None:
            raise ValueError('unknown painter "%s" in props' % name)
        ctx.save()
        ctx.translate(w * fx - size / 2, h * fy - size / 2)
        fn(ctx, size, size, {'color': prop[4] if len(prop) > 4 else None})
        ctx.restore()


def cloud(ctx, cx, cy, s, color='#ffffff'):
    # outline all puffs thickly, then fill them on top: only the outer edge stays outlined
    puffs = ((-0.6, 0.1, 0.45), (0, -0.15, 0.6), (0.6, 0.1, 0.45), (0, 0.2, 0.5))
    for dx, dy, r in puffs:
        ellipse(ctx, cx + dx * s, cy + dy * s, r * s * 1.2, r * s)
    stroke(ctx, shade(color, 0.7), max(2, s / 10), preserve=True)
    flat(ctx, color)


@painter('cloud')
def cloud_p(ctx, w, h, p):
    cloud(ctx, w / 2, h / 2, min(w / 2.6, h / 1.6), p.get('color') or '#ffffff')


@painter('dim')
def dim(ctx, w, h, p):
    c = col(p, 'color', '#1b1030')
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgba(*c, float(p.get('alpha', 0.55)))
    ctx.fill()


@painter('panel', 'card', 'board')
def panel(ctx, w, h, p):
    lw = lw_of(w, h) * 1.4
    c = col(p, 'color', '#fff4d6')
    r = min(w, h) * 0.08
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, r)
    fill_stroke(ctx, shade(c, 0.75), lw)
    inset = max(6, min(w, h) * 0.04)
    rrect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, r * 0.8)
    fill_stroke(ctx, c, lw * 0.6)
    if p.get('lines'):
        for i in range(int(p['lines'])):
            y = h * (0.3 + 0.6 * i / max(1, int(p['lines'])))
            ctx.move_to(w * 0.15, y)
            ctx.line_to(w * 0.85, y)
        stroke(ctx, shade(c, 0.8), lw * 0.5)
    if p.get('label'):
        text(ctx, p['label'], w / 2, h * 0.12, min(h * 0.07, w * 0.08), max_w=w * 0.8)


@painter('disc')
def disc(ctx, w, h, p):
    if p.get('outline'):
        lw = lw_of(w, h) * 1.2
        ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
        fill_stroke(ctx, p.get('color') or '#ffffff', lw)
        return
    ellipse(ctx, w / 2, h / 2, w / 2, h / 2)
    flat(ctx, p.get('color') or '#ffffff', float(p.get('alpha', 1.0)))


@painter('ring')
def ring(ctx, w, h, p):
    c = col(p, 'color', '#ffe14d')
    r = min(w, h) / 2
    ctx.arc(w / 2, h / 2, r * 0.85, 0, 2 * math.pi)
    outlined_stroke(ctx, c, r * 0.1, r * 0.16)


@painter('hand')
def hand(ctx, w, h, p):
    """Pointing hand, fingertip at the top-left corner (the hint's anchor)."""
    lw = lw_of(w, h) * 1.3
    s = min(w, h)
    ctx.save()
    ctx.translate(w * 0.12, h * 0.08)
    ctx.rotate(-0.5)
    # index finger
    rrect(ctx, -s * 0.07, 0, s * 0.16, s * 0.5, s * 0.08)
    fill_stroke(ctx, '#ffd2a8', lw)
    ctx.restore()
    ctx.save()
    ctx.translate(w * 0.5, h * 0.62)
    ctx.rotate(-0.5)
    rrect(ctx, -s * 0.26, -s * 0.22, s * 0.52, s * 0.5, s * 0.15)
    fill_stroke(ctx, '#ffd2a8', lw)
    for i in range(3):
        ctx.move_to(-s * 0.1 + i * s * 0.12, -s * 0.22)
        ctx.line_to(-s * 0.1 + i * s * 0.12, -s * 0.05)
    stroke(ctx, OUTLINE, lw * 0.6)
    rrect(ctx, -s * 0.2, s * 0.26, s * 0.42, s * 0.14, s * 0.04)
    fill_stroke(ctx, p.get('color') or '#4f8ef7', lw)
    ctx.restore()


# ---------------------------------------------------------------- buttons and icons

def icon(ctx, name, cx, cy, s, color=(1, 1, 1)):
    """Draw a white outlined icon of size s centred at (cx, cy)."""
    lw = max(1.5, s / 9)
    ctx.save()
    ctx.translate(cx, cy)

    def ink():
        stroke(ctx, OUTLINE, lw * 1.9, preserve=True)
        flat(ctx, color)

    def line_ink(width):
        outlined_stroke(ctx, color, width, width + lw * 1.2)

    n = name or ''
    if n == 'play':
        ctx.move_to(-s * 0.3, -s * 0.4)
        ctx.line_to(s * 0.45, 0)
        ctx.line_to(-s * 0.3, s * 0.4)
        ctx.close_path()
        ink()
    elif n in ('close', 'cross'):
        for a in (1, -1):
            ctx.move_to(-s * 0.32, -s * 0.32 * a)
            ctx.line_to(s * 0.32, s * 0.32 * a)
        line_ink(s * 0.16)
    elif n in ('done', 'check', 'tick'):
        ctx.move_to(-s * 0.35, 0)
        ctx.line_to(-s * 0.1, s * 0.28)
        ctx.line_to(s * 0.38, -s * 0.3)
        line_ink(s * 0.16)
    elif n == 'home':
        ctx.move_to(0, -s * 0.42)
        ctx.line_to(s * 0.42, -s * 0.02)
        ctx.line_to(s * 0.28, -s * 0.02)
        ctx.line_to(s * 0.28, s * 0.38)
        ctx.line_to(-s * 0.28, s * 0.38)
        ctx.line_to(-s * 0.28, -s * 0.02)
        ctx.line_to(-s * 0.42, -s * 0.02)
        ctx.close_path()
        ink()
    elif n in ('music', 'music_off'):
        ellipse(ctx, -s * 0.2, s * 0.25, s * 0.13, s * 0.1)
        ellipse(ctx, s * 0.22, s * 0.17, s * 0.13, s * 0.1)
        ink()
        ctx.move_to(-s * 0.08, s * 0.25)
        ctx.line_to(-s * 0.08, -s * 0.3)
        ctx.line_to(s * 0.34, -s * 0.38)
        ctx.line_to(s * 0.34, s * 0.17)
        line_ink(s * 0.07)
        if n == 'music_off':
            slash(ctx, s, line_ink)
    elif n in ('sound', 'sound_off'):
        ctx.move_to(-s * 0.38, -s * 0.12)
        ctx.line_to(-s * 0.18, -s * 0.12)
        ctx.line_to(s * 0.05, -s * 0.35)
        ctx.line_to(s * 0.05, s * 0.35)
        ctx.line_to(-s * 0.18, s * 0.12)
        ctx.line_to(-s * 0.38, s * 0.12)
        ctx.close_path()
        ink()
        if n == 'sound':
            for r in (0.2, 0.33):
                ctx.new_sub_path()
                ctx.arc(s * 0.08, 0, s * r, -0.8, 0.8)
                line_ink(s * 0.05)
        else:
            slash(ctx, s, line_ink)
    elif n == 'share':
        pts = ((s * 0.28, -s * 0.28), (-s * 0.28, 0), (s * 0.28, s * 0.28))
        ctx.move_to(*pts[0])
        ctx.line_to(*pts[1])
        ctx.line_to(*pts[2])
        line_ink(s * 0.07)
        for x, y in pts:
            ellipse(ctx, x, y, s * 0.12, s * 0.12)
            ink()
    elif n in ('next', 'prev', 'arrow_right', 'arrow_left', 'arrow_up', 'arrow_down'):
        rot = {'next': 0, 'arrow_right': 0, 'prev': math.pi, 'arrow_left': math.pi,
               'arrow_up': -math.pi / 2, 'arrow_down': math.pi / 2}[n]
        ctx.rotate(rot)
        ctx.move_to(-s * 0.38, -s * 0.12)
        ctx.line_to(0, -s * 0.12)
        ctx.line_to(0, -s * 0.36)
        ctx.line_to(s * 0.4, 0)
        ctx.line_to(0, s * 0.36)
        ctx.line_to(0, s * 0.12)
        ctx.line_to(-s * 0.38, s * 0.12)
        ctx.close_path()
        ink()
    elif n in ('replay', 'reset'):
        ctx.new_sub_path()
        ctx.arc(0, 0, s * 0.3, -0.3, 4.6)
        line_ink(s * 0.1)
        ctx.move_to(s * 0.32, -s * 0.42)
        ctx.line_to(s * 0.36, -s * 0.02)
        ctx.line_to(s * 0.02, -s * 0.14)
        ctx.close_path()
        ink()
    elif n == 'gear':
        star_path(ctx, 0, 0, s * 0.42, s * 0.32, 8)
        ink()
        ellipse(ctx, 0, 0, s * 0.13, s * 0.13)
        flat(ctx, OUTLINE)
    elif n == 'globe':
        ellipse(ctx, 0, 0, s * 0.38, s * 0.38)
        ink()
        ellipse(ctx, 0, 0, s * 0.16, s * 0.38)
        ctx.move_to(-s * 0.38, 0)
        ctx.line_to(s * 0.38, 0)
        ctx.move_to(-s * 0.32, -s * 0.18)
        ctx.line_to(s * 0.32, -s * 0.18)
        ctx.move_to(-s * 0.32, s * 0.18)
        ctx.line_to(s * 0.32, s * 0.18)
        stroke(ctx, OUTLINE, lw * 0.8)
    elif n == 'levels':
        for i in range(3):
            for j in range(3):
                rrect(ctx, -s * 0.36 + i * s * 0.26, -s * 0.36 + j * s * 0.26, s * 0.2, s * 0.2, s * 0.04)
        ink()
    elif n == 'board':
        rrect(ctx, -s * 0.3, -s * 0.38, s * 0.6, s * 0.76, s * 0.06)
        ink()
        for i in range(3):
            ctx.move_to(-s * 0.15, -s * 0.18 + i * s * 0.18)
            ctx.line_to(s * 0.18, -s * 0.18 + i * s * 0.18)
        stroke(ctx, OUTLINE, lw)
    elif n == 'star':
        star_path(ctx, 0, 0, s * 0.42, s * 0.18)
        ink()
    elif n == 'heart':
        heart_path(ctx, 0, -s * 0.05, s * 0.35)
        ink()
    elif n == 'sleep':
        # a "z" of sleep, drawn as a stroke so it reads as a sign rather than a letter
        ctx.move_to(-s * 0.3, -s * 0.3)
        ctx.line_to(s * 0.3, -s * 0.3)
        ctx.line_to(-s * 0.3, s * 0.3)
        ctx.line_to(s * 0.3, s * 0.3)
        line_ink(s * 0.14)
    elif n == 'power':
        ctx.arc(0, s * 0.04, s * 0.3, -math.pi * 0.3, math.pi * 1.3)
        line_ink(s * 0.11)
        ctx.move_to(0, -s * 0.38)
        ctx.line_to(0, s * 0.02)
        line_ink(s * 0.11)
    elif n == 'question':
        text(ctx, '?', 0, 0, s * 0.8, color)
    elif n.startswith('text:'):
        text(ctx, n[5:], 0, 0, s * 0.6, color, max_w=s * 1.5)
    ctx.restore()


def slash(ctx, s, line_ink):
    ctx.move_to(-s * 0.4, s * 0.4)
    ctx.line_to(s * 0.4, -s * 0.4)
    line_ink(s * 0.08)


@painter('button')
def button(ctx, w, h, p):
    lw = lw_of(w, h) * 1.3
    c = col(p, 'color', '#4fb3ff')
    shape = p.get('shape', 'round' if abs(w - h) < 0.25 * max(w, h) else 'pill')
    if shape == 'round':
        r = min(w, h) / 2 - lw
        ellipse(ctx, w / 2, h / 2 + lw * 0.6, r, r)
        flat(ctx, shade(c, 0.6))
        ellipse(ctx, w / 2, h / 2 - lw * 0.4, r, r)
        fill_stroke(ctx, c, lw)
        shine(ctx, w / 2 - r * 0.3, h / 2 - r * 0.5, r * 0.35, r * 0.18)
    else:
        r = min(w, h) * 0.35
        rrect(ctx, lw, lw * 1.8, w - 2 * lw, h - 2.8 * lw, r)
        flat(ctx, shade(c, 0.6))
        rrect(ctx, lw, lw, w - 2 * lw, h - 2.8 * lw, r)
        fill_stroke(ctx, c, lw)
        shine(ctx, w * 0.35, h * 0.25, w * 0.22, h * 0.08)
    s = min(w, h) * 0.62
    label = p.get('label')
    if p.get('icon') and label:
        icon(ctx, p['icon'], w / 2 - (w - s) * 0.3 if shape != 'round' else w / 2, h / 2 - lw, s * 0.7)
        text(ctx, label, w * 0.62 if shape != 'round' else w / 2, h / 2 - lw, h * 0.32,
             max_w=w * 0.55 if shape != 'round' else w * 0.8)
    elif p.get('icon'):
        icon(ctx, p['icon'], w / 2, h / 2 - lw, s)
    elif label:
        text(ctx, label, w / 2, h / 2 - lw, h * 0.34, max_w=w * 0.8)


@painter('icon')
def icon_p(ctx, w, h, p):
    icon(ctx, p.get('icon', 'star'), w / 2, h / 2, min(w, h) * 0.9, p.get('color') or '#ffffff')


@painter('checkbox')
def checkbox(ctx, w, h, p):
    lw = lw_of(w, h) * 1.5
    rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, min(w, h) * 0.15)
    fill_stroke(ctx, p.get('color') or '#ffffff', lw)


@painter('tick')
def tick(ctx, w, h, p):
    icon(ctx, 'check', w / 2, h / 2, min(w, h) * 0.95, p.get('color') or '#3ccf4e')


@painter('title')
def title(ctx, w, h, p):
    lw = lw_of(w, h)
    rrect(ctx, lw * 2, h * 0.1, w - lw * 4, h * 0.8, h * 0.3)
    fill_stroke(ctx, p.get('color') or '#ff8fc7', lw * 2)
    star_path(ctx, w * 0.08, h * 0.2, h * 0.16, h * 0.07)
    fill_stroke(ctx, '#ffe14d', lw)
    star_path(ctx, w * 0.93, h * 0.78, h * 0.12, h * 0.05)
    fill_stroke(ctx, '#ffe14d', lw)
    sub = p.get('subtitle')
    text(ctx, p.get('label', 'Tindlewick'), w / 2, h * (0.42 if sub else 0.5), h * 0.38, '#fff7e0',
         max_w=w * 0.82)
    if sub:
        text(ctx, sub, w / 2, h * 0.72, h * 0.16, '#ffffff', max_w=w * 0.8)


@painter('label')
def label(ctx, w, h, p):
    text(ctx, p.get('label', ''), w / 2, h / 2, h * 0.6, p.get('color') or '#ffffff', max_w=w * 0.95)


@painter('station')
def station(ctx, w, h, p):
    """A level stop on the map: a round badge with its number."""
    lw = lw_of(w, h) * 1.5
    c = col(p, 'color', '#ff7a59')
    r = min(w, h) / 2 - lw
    ellipse(ctx, w / 2, h / 2 + lw, r, r * 0.95)
    flat(ctx, shade(c, 0.55))
    ellipse(ctx, w / 2, h / 2, r, r * 0.95)
    fill_stroke(ctx, c, lw)
    star_path(ctx, w / 2, h / 2, r * 0.8, r * 0.55, 12)
    flat(ctx, shade(c, 1.2), 0.6)
    text(ctx, str(p.get('label', '')), w / 2, h / 2, r * 0.95, max_w=r * 1.6)



# ---------------------------------------------------------------- particles' textures

@painter('sparkle')
def sparkle(ctx, w, h, p):
    c = col(p, 'color', '#ffffff')
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, min(w, h) / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(0.35, *c, 0.8)
    g.add_color_stop_rgba(1, *c, 0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


@painter('star')
def star(ctx, w, h, p):
    star_path(ctx, w / 2, h / 2 + h * 0.04, min(w, h) * 0.48, min(w, h) * 0.2)
    fill_stroke(ctx, p.get('color') or '#ffd23f', lw_of(w, h) * 1.2)


@painter('heart')
def heart(ctx, w, h, p):
    heart_path(ctx, w / 2, h * 0.45, min(w, h) * 0.38)
    fill_stroke(ctx, p.get('color') or '#ff5c8a', lw_of(w, h) * 1.2)


@painter('drop')
def drop(ctx, w, h, p):
    c = col(p, 'color', '#4fc3f7')
    lw = lw_of(w, h) * 1.2
    ctx.move_to(w / 2, lw)
    ctx.curve_to(w * 0.95, h * 0.55, w * 0.85, h - lw, w / 2, h - lw)
    ctx.curve_to(w * 0.15, h - lw, w * 0.05, h * 0.55, w / 2, lw)
    ctx.close_path()
    fill_stroke(ctx, c, lw)
    shine(ctx, w * 0.4, h * 0.62, w * 0.08, h * 0.12)


@painter('bubble')
def bubble(ctx, w, h, p):
    r = min(w, h) / 2 - 2
    ellipse(ctx, w / 2, h / 2, r, r)
    flat(ctx, p.get('color') or '#bfe9ff', 0.35, preserve=True)
    stroke(ctx, '#ffffff', max(1.5, r / 8))
    shine(ctx, w * 0.38, h * 0.35, r * 0.25, r * 0.15, 0.8)


@painter('strand')
def strand(ctx, w, h, p):
    """A wavy strand of hair or fur."""
    c = col(p, 'color', '#8b5a2b')
    n = int(p.get('strands', 3))
    for i in range(n):
        x = w * (0.3 + 0.4 * i / max(1, n - 1))
        ctx.move_to(x, h * 0.05)
        ctx.curve_to(x - w * 0.3, h * 0.35, x + w * 0.3, h * 0.65, x, h * 0.95)
    outlined_stroke(ctx, c, max(1.5, w * 0.09), max(3, w * 0.16))
