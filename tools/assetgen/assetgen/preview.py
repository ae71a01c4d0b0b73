"""Drawing a skeleton in its setup pose from its JSON, atlas and page (for the contact sheet)."""
import json
import os

import cairo


def read_atlas(path):
    regions, cur, page = {}, None, None
    with open(path, encoding='utf-8') as f:
        lines = [l.rstrip('\n') for l in f]
    for line in lines:
        if not line.strip():
            cur = None
            page = None
            continue
        if ':' not in line:
            if page is None:
                page = line.strip()
            else:
                cur = line.strip()
                regions[cur] = {'page': page}
            continue
        k, v = [x.strip() for x in line.split(':', 1)]
        if cur:
            regions[cur][k] = [int(x) for x in v.split(',')] if k in ('xy', 'size', 'orig', 'offset') else v
    return regions


def render(pack, json_name, atlas_name, out_w=None):
    """A cairo surface showing the skeleton at its setup pose, origin marked."""
    with open(os.path.join(pack, json_name), encoding='utf-8') as f:
        data = json.load(f)
    regions = read_atlas(os.path.join(pack, atlas_name))
    world = {}
    for b in data['bones']:
        px, py = world.get(b.get('parent'), (0.0, 0.0))
        world[b['name']] = (px + b.get('x', 0), py + b.get('y', 0))
    skin = data['skins']['default'] if isinstance(data['skins'], dict) else data['skins'][0]['attachments']
    quads = []
    for s in data['slots']:
        att = s.get('attachment')
        if not att:
            continue
        a = skin.get(s['name'], {}).get(att)
        if not a:
            continue
        bx, by = world[s['bone']]
        cx, cy = bx + a.get('x', 0), by + a.get('y', 0)
        quads.append((att, cx - a['width'] / 2, cy - a['height'] / 2, a['width'], a['height']))
    x0 = min(q[1] for q in quads)
    y0 = min(q[2] for q in quads)
    x1 = max(q[1] + q[3] for q in quads)
    y1 = max(q[2] + q[4] for q in quads)
    pad = 10
    W, H = int(x1 - x0) + 2 * pad, int(y1 - y0) + 2 * pad
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    ctx = cairo.Context(surf)
    pages = {}
    for att, qx, qy, qw, qh in quads:
        r = regions[att]
        if r['page'] not in pages:
            pages[r['page']] = cairo.ImageSurface.create_from_png(os.path.join(pack, r['page']))
        sx, sy = r['xy']
        ctx.save()
        # skeleton y is up; the picture's y is down
        ctx.translate(qx - x0 + pad, (y1 - (qy + qh)) + pad)
        ctx.rectangle(0, 0, qw, qh)
        ctx.clip()
        ctx.set_source_surface(pages[r['page']], -sx, -sy)
        ctx.paint()
        ctx.restore()
    ox, oy = -x0 + pad, y1 + pad
    ctx.set_source_rgb(1, 0, 0)
    ctx.set_line_width(2)
    ctx.move_to(ox - 8, oy)
    ctx.line_to(ox + 8, oy)
    ctx.move_to(ox, oy - 8)
    ctx.line_to(ox, oy + 8)
    ctx.stroke()
    return surf, (x0, y0, x1, y1)
