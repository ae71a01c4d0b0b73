"""Small cairo helpers shared by the painters: colours, shapes, outlines and captions."""
import math
import colorsys

import cairo

from . import shaping

OUTLINE = (0.16, 0.12, 0.10)


def rgb(c):
    """'#rrggbb' or (r, g, b[, a]) in 0..1 -> (r, g, b)."""
    if isinstance(c, str):
        c = c.lstrip('#')
        return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
    return tuple(c[:3])


def shade(c, f):
    """Darken (f < 1) or lighten (f > 1) a colour, keeping its hue."""
    r, g, b = rgb(c)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    l = max(0.0, min(1.0, l * f if f < 1 else l + (1 - l) * (f - 1)))
    return colorsys.hls_to_rgb(h, l, s)


def hue_color(i, s=0.65, l=0.55):
    h = (i * 0.61803398875) % 1.0
    return colorsys.hls_to_rgb(h, l, s)


def new_surface(w, h):
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(w), int(h))
    ctx = cairo.Context(surf)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surf, ctx


def rrect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / points
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            ctx.move_to(x, y)
        else:
            ctx.line_to(x, y)
    ctx.close_path()


def heart_path(ctx, cx, cy, s):
    ctx.move_to(cx, cy + s * 0.9)
    ctx.curve_to(cx - s * 1.4, cy + s * 0.1, cx - s * 0.9, cy - s * 1.0, cx, cy - s * 0.35)
    ctx.curve_to(cx + s * 0.9, cy - s * 1.0, cx + s * 1.4, cy + s * 0.1, cx, cy + s * 0.9)
    ctx.close_path()


def fill_stroke(ctx, fill, lw=3.0, stroke=OUTLINE, alpha=1.0):
    """Fill the current path with a soft top-lit gradient and outline it."""
    x1, y1, x2, y2 = ctx.fill_extents()
    c = rgb(fill)
    if y2 - y1 > 1:
        g = cairo.LinearGradient(0, y1, 0, y2)
        g.add_color_stop_rgba(0, *shade(c, 1.25), alpha)
        g.add_color_stop_rgba(1, *shade(c, 0.85), alpha)
        ctx.set_source(g)
    else:
        ctx.set_source_rgba(*c, alpha)
    if lw > 0:
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(stroke), alpha)
        ctx.set_line_width(lw)
        ctx.stroke()
    else:
        ctx.fill()


def flat(ctx, fill, alpha=1.0, preserve=False):
    ctx.set_source_rgba(*rgb(fill), alpha)
    if preserve:
        ctx.fill_preserve()
    else:
        ctx.fill()


def stroke(ctx, color=OUTLINE, lw=3.0, alpha=1.0, preserve=False):
    ctx.set_source_rgba(*rgb(color), alpha)
    ctx.set_line_width(lw)
    if preserve:
        ctx.stroke_preserve()
    else:
        ctx.stroke()


def outlined_stroke(ctx, color, lw, outline_lw, outline=OUTLINE):
    """Stroke the current path twice: a wide outline first, then the colour along its middle."""
    stroke(ctx, outline, outline_lw, preserve=True)
    stroke(ctx, color, lw)


def shine(ctx, cx, cy, rx, ry, alpha=0.45):
    ellipse(ctx, cx, cy, rx, ry)
    ctx.set_source_rgba(1, 1, 1, alpha)
    ctx.fill()


FONT_FACES = {
    'sans': 'DejaVu Sans',
    'serif': 'DejaVu Serif',
    'cjk': 'Noto Sans CJK SC',
    'jp': 'Noto Sans CJK JP',
    'kr': 'Noto Sans CJK KR',
    'arabic': 'Noto Sans Arabic',
    'deva': 'Noto Sans Devanagari',
}


def text_face(text):
    for ch in text:
        o = ord(ch)
        if 0x0600 <= o <= 0x06FF or 0xFB50 <= o <= 0xFEFF:
            return FONT_FACES['arabic']
        if 0x0900 <= o <= 0x097F:
            return FONT_FACES['deva']
        if 0xAC00 <= o <= 0xD7AF or 0x1100 <= o <= 0x11FF:
            return FONT_FACES['kr']
        if 0x3040 <= o <= 0x30FF:
            return FONT_FACES['jp']
        if 0x4E00 <= o <= 0x9FFF:
            return FONT_FACES['cjk']
    return FONT_FACES['sans']


def text(ctx, s, cx, cy, size, color=(1, 1, 1), outline=OUTLINE, bold=True, max_w=None, lw=None):
    """Centred text with a dark outline so it reads on any background."""
    if not s:
        return
    face = text_face(s)
    ctx.select_font_face(face, cairo.FONT_SLANT_NORMAL,
                         cairo.FONT_WEIGHT_BOLD if bold else cairo.FONT_WEIGHT_NORMAL)
    ctx.set_font_size(size)
    if shaping.needs_shaping(s):
        # joined Arabic letters and Devanagari conjuncts need a shaper; cairo's own text does not
        glyphs, advance = shaping.shape(s, shaping.font_file(face, bold))
        if max_w and advance * size > max_w:
            size = max_w / advance
            ctx.set_font_size(size)
        fe = ctx.font_extents()
        x0 = cx - advance * size / 2
        base = cy + (fe[0] - fe[1]) / 2 * 0.8
        ctx.new_path()
        ctx.glyph_path([(g, x0 + gx * size, base + gy * size) for g, gx, gy in glyphs])
    else:
        ext = ctx.text_extents(s)
        if max_w and ext.width > max_w:
            size = size * max_w / ext.width
            ctx.set_font_size(size)
            ext = ctx.text_extents(s)
        x = cx - ext.width / 2 - ext.x_bearing
        y = cy - ext.height / 2 - ext.y_bearing
        ctx.move_to(x, y)
        ctx.text_path(s)
    if outline is not None:
        ctx.set_source_rgb(*rgb(outline))
        ctx.set_line_width(lw if lw else max(1.5, size / 7))
        ctx.stroke_preserve()
    ctx.set_source_rgb(*rgb(color))
    ctx.fill()


def caption(ctx, w, h, s, where='bottom'):
    """A small role caption on a white pill, so every picture says what it is."""
    if not s:
        return
    size = max(8.0, min(18.0, min(w, h) / 7.0, 1.6 * w / max(4, len(s))))
    ctx.select_font_face(FONT_FACES['sans'], cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    ext = ctx.text_extents(s)
    tw = min(ext.width, w - 6)
    if ext.width > w - 6:
        size *= (w - 6) / ext.width
        ctx.set_font_size(size)
        ext = ctx.text_extents(s)
    ph = size * 1.35
    if where == 'top':
        py = 3
    elif where == 'center':
        py = h / 2 - ph / 2
    else:
        py = h - ph - 3
    rrect(ctx, w / 2 - tw / 2 - 4, py, tw + 8, ph, ph / 2)
    ctx.set_source_rgba(1, 1, 1, 0.85)
    ctx.fill_preserve()
    ctx.set_source_rgba(*OUTLINE, 0.7)
    ctx.set_line_width(1)
    ctx.stroke()
    ctx.move_to(w / 2 - ext.width / 2 - ext.x_bearing, py + ph / 2 - ext.height / 2 - ext.y_bearing)
    ctx.set_source_rgb(0.15, 0.15, 0.2)
    ctx.show_text(s)


def silhouette(surf, grey=(0.42, 0.42, 0.45), alpha=0.9):
    """Grey silhouette of a picture: same size, same alpha outline."""
    w, h = surf.get_width(), surf.get_height()
    out = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(out)
    ctx.set_source_rgba(*grey, alpha)
    ctx.mask_surface(surf, 0, 0)
    return out
