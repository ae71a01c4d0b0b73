"""Image entries: draw with a painter, write a PNG with alpha.

Game pictures carry no words: a child who cannot read plays from them. The role caption of an
entry is drawn only with the debug switch on (TW_ASSET_CAPTIONS=1, `generate --captions`), to
tell placeholder art apart while working on it; the contact sheet prints it under each cell.
"""
import io
import os

import cairo

from .canvas import new_surface, caption, silhouette
from . import painters
from . import objects  # noqa: F401  (registers the object painters)
from . import extra  # noqa: F401


CAPTIONS_ENV = 'TW_ASSET_CAPTIONS'


def captions_on():
    """Whether the debug switch that draws role captions into the pictures is on."""
    return os.environ.get(CAPTIONS_ENV, '') not in ('', '0')


def render(entry, lookup=None):
    """Return a cairo surface for an image entry.

    `lookup(name)` resolves another image entry by file name; "shadow_of" uses it to draw the
    object first and turn it into its grey silhouette.
    """
    if entry.get('shadow_of'):
        if lookup is None:
            raise ValueError('shadow needs the entry of its object')
        src = lookup(entry['shadow_of'])
        if src is None:
            raise ValueError('shadow_of names an unknown image "%s"' % entry['shadow_of'])
        return silhouette(render(src, lookup))
    w, h = entry['size']
    surf, ctx = new_surface(w, h)
    draw = entry.get('draw', 'item')
    fn = painters.PAINTERS.get(draw)
    if fn is None:
        raise ValueError('unknown painter "%s"' % draw)
    ctx.save()
    # "inset": [x, y, w, h] paints the object into that part of a larger, clear picture (a
    # picture whose anchor lies far from what it shows).
    pw, ph = w, h
    inset = entry.get('inset')
    if inset:
        ctx.translate(float(inset[0]), float(inset[1]))
        pw, ph = int(inset[2]), int(inset[3])
    if entry.get('flip_x'):
        ctx.translate(pw, 0)
        ctx.scale(-1, 1)
    if entry.get('flip_y'):
        ctx.translate(0, ph)
        ctx.scale(1, -1)
    opacity = entry.get('opacity')
    if opacity is not None:
        ctx.push_group()
    fn(ctx, pw, ph, entry)
    if opacity is not None:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(float(opacity))
    ctx.restore()
    # "clear_ellipse": [cx, cy, rx, ry] as fractions of the picture clears an ellipse (what lies in front
    # of it in the scene shows through, e.g. a face inside the hair behind it).
    hole = entry.get("clear_ellipse")
    if hole:
        ctx.save()
        ctx.translate(w * float(hole[0]), h * float(hole[1]))
        ctx.scale(w * float(hole[2]), h * float(hole[3]))
        ctx.arc(0, 0, 1, 0, 6.283185307179586)
        ctx.restore()
        ctx.save()
        ctx.set_operator(cairo.OPERATOR_CLEAR)
        ctx.fill()
        ctx.restore()
    cap = entry.get('caption')
    if cap and captions_on():
        caption(ctx, w, h, cap, entry.get('caption_at', 'top' if draw == 'background' else 'bottom'))
    surf.flush()
    return surf


def png_bytes(surf):
    buf = io.BytesIO()
    surf.write_to_png(buf)
    return buf.getvalue()


def write(entry, path, lookup=None):
    surf = render(entry, lookup)
    surf.write_to_png(path)
    return [path]
