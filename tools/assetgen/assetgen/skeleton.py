"""Skeleton characters: bones, slots and region attachments in the 3.x JSON format, their atlas
and page image. Characters are built from painted parts on bones; every animation name gets
keys on bones (bob, wave, spin, squash, blink, flap) of the length the manifest gives."""
import hashlib
import json
import math
import os

from .canvas import (OUTLINE, rgb, shade, rrect, ellipse, star_path, fill_stroke, flat, stroke, outlined_stroke,
                     shine, new_surface)
from . import painters
from . import objects  # noqa: F401  (registers the object painters)
from . import extra  # noqa: F401

SPINE_VERSION = '3.7.94'


# ---------------------------------------------------------------- part drawings

def _part_surface(kind, w, h, color, extra):
    w, h = max(4, int(round(w))), max(4, int(round(h)))
    surf, ctx = new_surface(w, h)
    lw = max(1.5, min(w, h) / 16.0)
    c = rgb(color)
    if kind == 'ellipse':
        ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
        fill_stroke(ctx, c, lw)
    elif kind in ('limb', 'arm'):
        # a rounded limb; an arm has its sleeve at the shoulder, a kitten's limbs end in a light paw
        r = min(w, h) / 2 - lw
        rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, r)
        fill_stroke(ctx, c, lw)
        if extra.get('light'):
            ellipse(ctx, w / 2, h - lw - r * 0.9, r * 0.95, r * 0.8)
            fill_stroke(ctx, extra['light'], lw * 0.7)
        if kind == 'arm' and extra.get('sleeve'):
            ellipse(ctx, w / 2, lw + r, r * 1.05, min(h * 0.2, r * 1.3))
            fill_stroke(ctx, extra['sleeve'], lw)
    elif kind == 'eye':
        ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
        fill_stroke(ctx, '#ffffff', lw)
        ellipse(ctx, w / 2, h * 0.55, w * 0.28, h * 0.3)
        flat(ctx, extra.get('iris', '#3b2a20'))
        ellipse(ctx, w * 0.42, h * 0.45, w * 0.09, h * 0.09)
        flat(ctx, '#ffffff')
    elif kind == 'sleepeye':
        # a closed eye: the lid's curve with three lashes
        ctx.new_sub_path()
        ctx.arc(w / 2, h * 0.3, w * 0.4, 0.25, math.pi - 0.25)
        stroke(ctx, OUTLINE, lw * 1.2)
        for dx in (-0.25, 0.0, 0.25):
            ctx.move_to(w * (0.5 + dx), h * 0.3 + w * 0.4 * math.cos(dx * 1.5) * 0.9)
            ctx.line_to(w * (0.5 + dx * 1.3), h - lw)
        stroke(ctx, OUTLINE, lw * 0.7)
    elif kind == 'pyjama':
        rrect(ctx, lw, lw, w - 2 * lw, h - 2 * lw, w * 0.3)
        fill_stroke(ctx, c, lw)
        for i in range(1, 4):
            ctx.move_to(lw, h * i / 4)
            ctx.line_to(w - lw, h * i / 4)
        stroke(ctx, shade(c, 0.8), lw * 1.4)
        ctx.move_to(w * 0.3, lw * 2)
        ctx.line_to(w * 0.5, h * 0.12)
        ctx.line_to(w * 0.7, lw * 2)
        stroke(ctx, '#ffffff', lw * 1.5)
    elif kind == 'face':
        # head with cheeks and a smile; the eyes are their own slots
        ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
        fill_stroke(ctx, c, lw)
        for sx in (-1, 1):
            ellipse(ctx, w / 2 + sx * w * 0.28, h * 0.66, w * 0.08, h * 0.05)
            flat(ctx, '#ff8a80', 0.6)
        ctx.new_sub_path()
        ctx.arc(w / 2, h * 0.62, w * 0.12, 0.3, math.pi - 0.3)
        stroke(ctx, OUTLINE, lw)
    elif kind == 'cathead':
        painters.cat_ears(ctx, w, h, c, lw, (0.42, 0.45), (0.38, 0.02), (0.1, 0.22))
        ellipse(ctx, w / 2, h * 0.56, w / 2 - lw, h * 0.42)
        fill_stroke(ctx, c, lw)
        ellipse(ctx, w / 2, h * 0.72, w * 0.05, h * 0.03)
        flat(ctx, '#ff80ab')
        for sx in (-1, 1):
            for dy in (-0.03, 0.03):
                ctx.move_to(w / 2 + sx * w * 0.12, h * (0.74 + dy))
                ctx.line_to(w / 2 + sx * w * 0.42, h * (0.72 + dy * 2))
        stroke(ctx, OUTLINE, lw * 0.6)
    elif kind == 'doghead':
        ellipse(ctx, w / 2, h * 0.5, w / 2 - lw, h * 0.45)
        fill_stroke(ctx, c, lw)
        ellipse(ctx, w / 2, h * 0.72, w * 0.22, h * 0.16)
        fill_stroke(ctx, shade(c, 1.3), lw)
        ellipse(ctx, w / 2, h * 0.66, w * 0.08, h * 0.05)
        flat(ctx, OUTLINE)
    elif kind == 'ear':
        ellipse(ctx, w / 2, h / 2, w / 2 - lw, h / 2 - lw)
        fill_stroke(ctx, shade(c, 0.75), lw)
    elif kind == 'tail':
        ctx.move_to(lw, h - lw)
        ctx.curve_to(w * 0.2, h * 0.2, w * 0.8, h * 0.9, w - lw, lw * 2)
        outlined_stroke(ctx, c, min(w, h) * 0.3, min(w, h) * 0.3 + lw)
    elif kind == 'wing':
        if extra.get('mirror'):
            # the left wing: the right one seen in a mirror, its root towards the body
            ctx.translate(w, 0)
            ctx.scale(-1, 1)
        ctx.move_to(lw, h * 0.6)
        ctx.curve_to(w * 0.2, -h * 0.1, w * 1.0, h * 0.0, w - lw, h * 0.35)
        ctx.curve_to(w * 0.9, h * 0.9, w * 0.3, h * 1.0, lw, h * 0.6)
        ctx.close_path()
        fill_stroke(ctx, c, lw, alpha=0.85)
        shine(ctx, w * 0.55, h * 0.35, w * 0.2, h * 0.1, 0.5)
    elif kind == 'frock':
        # bodice with round shoulders over a flared skirt with a light band at the hem
        ctx.move_to(w * 0.5, lw)
        ctx.curve_to(w * 0.78, lw, w * 0.84, h * 0.08, w * 0.8, h * 0.22)
        ctx.line_to(w * 0.72, h * 0.42)
        ctx.curve_to(w * 0.9, h * 0.62, w - lw, h * 0.8, w - lw, h * 0.92)
        ctx.curve_to(w * 0.7, h - lw, w * 0.3, h - lw, lw, h * 0.92)
        ctx.curve_to(lw, h * 0.8, w * 0.1, h * 0.62, w * 0.28, h * 0.42)
        ctx.line_to(w * 0.2, h * 0.22)
        ctx.curve_to(w * 0.16, h * 0.08, w * 0.22, lw, w * 0.5, lw)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        ctx.move_to(w * 0.27, h * 0.42)
        ctx.line_to(w * 0.73, h * 0.42)
        stroke(ctx, '#ffffff', lw * 1.6, 0.85)
        for i in range(3):
            star_path(ctx, w * (0.32 + 0.18 * i), h * 0.7, w * 0.06, w * 0.025)
            flat(ctx, '#ffffff', 0.8)
    elif kind == 'shirt':
        # a boy's shirt over shorts
        rrect(ctx, w * 0.16, h * 0.62, w * 0.68, h * 0.38 - lw, w * 0.08)
        fill_stroke(ctx, shade(c, 0.6), lw)
        ctx.move_to(w * 0.5, h * 0.75)
        ctx.line_to(w * 0.5, h - lw)
        stroke(ctx, OUTLINE, lw)
        rrect(ctx, w * 0.18, lw, w * 0.64, h * 0.7, w * 0.16)
        fill_stroke(ctx, c, lw)
        for i in range(3):
            ellipse(ctx, w / 2, h * (0.2 + 0.15 * i), w * 0.03, w * 0.03)
            flat(ctx, '#ffffff')
    elif kind == 'kittenears':
        # two pointed ears with pink insides; drawn behind the head, their bases hidden by it
        for sx in (-1, 1):
            bx, tx = w / 2 + sx * w * 0.36, w / 2 + sx * w * 0.4
            ctx.move_to(w / 2 + sx * w * 0.1, h - lw)
            ctx.line_to(tx, lw)
            ctx.line_to(w / 2 + sx * (w / 2 - lw), h - lw)
            ctx.close_path()
            fill_stroke(ctx, c, lw)
            ctx.move_to(w / 2 + sx * w * 0.2, h * 0.92)
            ctx.line_to(tx - sx * w * 0.02, h * 0.25)
            ctx.line_to(bx + sx * w * 0.04, h * 0.92)
            ctx.close_path()
            flat(ctx, extra.get('inner', '#ff8a80'))
    elif kind in ('kittenface', 'kittenback'):
        ellipse(ctx, w / 2, h / 2, w * 0.42, h / 2 - lw)
        fill_stroke(ctx, c, lw)
        if kind == 'kittenface':
            painters.kitten_marks(ctx, w, h, lw, 0.7, extra.get('light', '#fff3e0'), extra.get('stripe', shade(c, 0.8)))
        else:
            # seen from behind: only the tabby stripes on the back of the head
            for dx in (-0.08, 0.0, 0.08):
                ctx.move_to(w * (0.5 + dx), h * 0.05 + lw)
                ctx.line_to(w * (0.5 + dx * 0.8), h * 0.2)
            stroke(ctx, extra.get('stripe', shade(c, 0.8)), lw * 1.3)
    elif kind == 'kittentail':
        # from the body at the lower right up and out to a curled light tip at the top left
        ctx.move_to(w - lw * 4, h - lw * 4)
        ctx.curve_to(w * 0.3, h * 0.95, -w * 0.05, h * 0.6, w * 0.3, h * 0.12)
        tw = min(w, h) * 0.22
        outlined_stroke(ctx, c, tw, tw + 2 * lw)
        ellipse(ctx, w * 0.3, h * 0.12, tw * 0.62, tw * 0.62)
        fill_stroke(ctx, extra.get('light', '#fff3e0'), lw)
        for t in (0.35, 0.55):
            x = w * (0.3 + (0.7 - t) * 0.2)
            ctx.move_to(x - tw * 0.4, h * t)
            ctx.line_to(x + tw * 0.4, h * t + tw * 0.2)
        stroke(ctx, extra.get('stripe', shade(c, 0.8)), lw * 1.2)
    elif kind == 'dress':
        ctx.move_to(w * 0.3, lw)
        ctx.line_to(w * 0.7, lw)
        ctx.line_to(w - lw, h - lw)
        ctx.line_to(lw, h - lw)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        ctx.rectangle(w * 0.28, h * 0.3, w * 0.44, h * 0.06)
        flat(ctx, '#ffffff', 0.8)
    elif kind == 'hair':
        ellipse(ctx, w / 2, h * 0.55, w / 2 - lw, h * 0.42)
        fill_stroke(ctx, c, lw)
        for i in range(3):
            ellipse(ctx, w * (0.25 + 0.25 * i), h * 0.25, w * 0.16, h * 0.2)
            fill_stroke(ctx, c, lw * 0.7)
    elif kind == 'tooth':
        ctx.move_to(w * 0.12, h * 0.2)
        ctx.curve_to(w * 0.3, -h * 0.02, w * 0.7, -h * 0.02, w * 0.88, h * 0.2)
        ctx.curve_to(w * 1.0, h * 0.5, w * 0.78, h * 0.62, w * 0.74, h - lw)
        ctx.curve_to(w * 0.6, h - lw, w * 0.6, h * 0.7, w * 0.5, h * 0.7)
        ctx.curve_to(w * 0.4, h * 0.7, w * 0.4, h - lw, w * 0.26, h - lw)
        ctx.curve_to(w * 0.22, h * 0.62, w * 0.0, h * 0.5, w * 0.12, h * 0.2)
        ctx.close_path()
        fill_stroke(ctx, c, lw)
        ctx.new_sub_path()
        ctx.arc(w / 2, h * 0.45, w * 0.12, 0.3, math.pi - 0.3)
        stroke(ctx, OUTLINE, lw)
        for sx in (-1, 1):
            ellipse(ctx, w / 2 + sx * w * 0.26, h * 0.45, w * 0.06, h * 0.03)
            flat(ctx, '#ff8a80', 0.7)
    elif kind == 'stick':
        ctx.move_to(w / 2, h * 0.3)
        ctx.line_to(w / 2, h - lw)
        outlined_stroke(ctx, '#8d6e63', w * 0.25, w * 0.25 + lw)
        star_path(ctx, w / 2, h * 0.18, w * 0.48, w * 0.2)
        fill_stroke(ctx, c, lw)
    elif kind == 'paint':
        fn = painters.PAINTERS[extra.get('draw', 'item')]
        spec = dict(extra)
        spec.setdefault('color', color)
        fn(ctx, w, h, spec)
    else:
        raise ValueError('unknown part kind "%s"' % kind)
    surf.flush()
    return surf


# ---------------------------------------------------------------- character builders
# A builder returns (bones, parts). Bone: name, parent, world x/y (y up, origin at the feet).
# Part: slot name, bone, kind, centre x/y (world), w, h, colour, extra.

def _bone(name, parent, x, y):
    return {'name': name, 'parent': parent, 'wx': x, 'wy': y}


def _part(slot, bone, kind, cx, cy, w, h, color, **extra):
    return {'slot': slot, 'bone': bone, 'kind': kind, 'cx': cx, 'cy': cy, 'w': w, 'h': h,
            'color': color, 'extra': extra}


# Tindlewick, the kitten tooth fairy, looks the same in every skeleton that plays her: ginger fur
# with a cream muzzle and paws, green eyes, pink inner ears, a lilac pair of wings and a star wand.
KITTEN = {'fur': '#ffb74d', 'light': '#fff3e0', 'stripe': '#e08a2c', 'ear': '#ff8a80', 'iris': '#43a047',
          'wing': '#e1bee7', 'dress': '#f48fb1', 'wand': '#ffd23f'}


def _hand(arm):
    """Centre of the paw at the lower end of an arm part."""
    return arm['cx'], arm['cy'] - arm['h'] / 2 + arm['w'] * 0.45


def humanoid(W, H, p):
    """A character standing on two legs: a child, or the kitten fairy (character "fairy").

    Every limb turns about a joint that lies inside the part it hangs from, and its rounded end is
    centred on that joint, so no animation pulls an arm, a leg or the head away from the body."""
    if p.get('pose') == 'lying':
        return lying(W, H, p)
    kitten = p.get('character') == 'fairy'
    skin = KITTEN['fur'] if kitten else p.get('skin', '#ffd8b5')
    dress = p.get('color', '#f48fb1')
    hair = p.get('hair', '#8d5524')
    back = bool(p.get('back'))
    hy = float(p.get('head_y', 0.76))          # head centre, share of the height
    hh = float(p.get('head_h', 0.3))           # head height
    hw = float(p.get('head_w', 0.42))          # head width, share of the width
    hx = float(p.get('head_dx', 0.0)) * W      # head offset sideways
    top = hy - hh / 2                          # where the body meets the head
    leg = min(0.3, top * (0.36 if kitten else 0.45))   # a kitten stands on short legs
    torso = top - leg
    shoulder_y = H * (top - torso * 0.14)
    shoulder_x = W * 0.12
    hip_x = W * (0.08 if kitten else 0.07)
    bones = [
        _bone('root', None, 0, 0),
        _bone('hip', 'root', 0, H * leg),
        _bone('body', 'hip', 0, H * (leg + 0.04)),
        _bone('head', 'body', hx, H * top),
        _bone('L_Eye_Ball', 'head', hx - W * hw * 0.22, H * (hy + hh * 0.04)),
        _bone('R_Eye_Ball', 'head', hx + W * hw * 0.22, H * (hy + hh * 0.04)),
        _bone('L_Arm', 'body', -shoulder_x, shoulder_y),
        _bone('R_Arm', 'body', shoulder_x, shoulder_y),
        _bone('L_Leg', 'hip', -hip_x, H * (leg + 0.02)),
        _bone('R_Leg', 'hip', hip_x, H * (leg + 0.02)),
    ]
    limb = {'light': KITTEN['light']} if kitten else {}
    aw = W * (0.11 if kitten else 0.09)
    arm_len = H * torso * (0.62 if kitten else 0.72)
    lw_ = W * (0.14 if kitten else 0.11)
    leg_len = H * (leg + 0.02) + lw_ / 2

    def arm(side, x):
        return _part(side, side, 'arm', x, shoulder_y - arm_len / 2 + aw / 2, aw, arm_len, skin,
                     sleeve=dress, **limb)

    wings = []
    if p.get('wings'):
        bones += [_bone('L_Wing', 'body', -W * 0.05, H * (leg + torso * 0.7)),
                  _bone('R_Wing', 'body', W * 0.05, H * (leg + torso * 0.7))]
        wing = KITTEN['wing'] if kitten else p.get('wing', '#d1c4e9')
        ww, wh = W * 0.46, H * max(0.18, torso * 0.9)
        wings = [_part('L_Wing', 'L_Wing', 'wing', -W * 0.27, H * (leg + torso * 0.75), ww, wh, wing, mirror=True),
                 _part('R_Wing', 'R_Wing', 'wing', W * 0.27, H * (leg + torso * 0.75), ww, wh, wing)]
    tail = []
    if kitten:
        bones.append(_bone('tail', 'hip', -W * 0.06, H * (leg + torso * 0.1)))
        tw, th = W * 0.34, H * torso * 0.9
        tail = [_part('Tail', 'tail', 'kittentail', -W * 0.06 - tw / 2 + W * 0.04, H * (leg + torso * 0.1) + th / 2 - H * 0.03,
                      tw, th, KITTEN['fur'], light=KITTEN['light'], stripe=KITTEN['stripe'], **({'front': True} if back else {}))]
    # the body reaches up behind the chin, so a nodding head never comes off its neck
    neck = top + hh * 0.25
    body = _part('Body', 'body', 'shirt' if p.get('character') == 'boy' else 'frock', 0, H * ((leg - 0.03) + neck) / 2,
                 W * 0.46, H * (neck - leg + 0.03), dress)
    legs = [_part('L_Leg', 'L_Leg', 'limb', -hip_x, leg_len / 2, lw_, leg_len, skin, **limb),
            _part('R_Leg', 'R_Leg', 'limb', hip_x, leg_len / 2, lw_, leg_len, skin, **limb)]
    if kitten:
        ears = _part('Hair_Back', 'head', 'kittenears', hx, H * (hy + hh * 0.36), W * hw * 0.96, H * hh * 0.55,
                     KITTEN['fur'], inner=KITTEN['ear'])
        face = _part('Head', 'head', 'kittenback' if back else 'kittenface', hx, H * hy, W * hw, H * hh,
                     KITTEN['fur'], light=KITTEN['light'], stripe=KITTEN['stripe'])
    else:
        ears = _part('Hair_Back', 'head', 'hair', hx, H * (hy + hh * 0.13), W * hw * 1.2, H * hh * 1.12, hair)
        face = _part('Head', 'head', 'hair' if back else 'face', hx, H * hy, W * hw, H * hh, hair if back else skin)
    parts = []
    if back:
        # seen from behind: wings and tail in front of the dress, no face
        parts += legs + [body, arm('L_Arm', -shoulder_x), arm('R_Arm', shoulder_x)] + tail + wings + [ears, face]
    else:
        parts += wings + tail + legs + [body, ears, face]
        iris = KITTEN['iris'] if kitten else '#3b2a20'
        parts += [
            _part('L_Eye_Ball', 'L_Eye_Ball', 'eye', hx - W * hw * 0.2, H * (hy + hh * 0.06), W * hw * 0.22,
                  H * hh * 0.25, '#ffffff', iris=iris),
            _part('R_Eye_Ball', 'R_Eye_Ball', 'eye', hx + W * hw * 0.2, H * (hy + hh * 0.06), W * hw * 0.22,
                  H * hh * 0.25, '#ffffff', iris=iris),
            arm('L_Arm', -shoulder_x), arm('R_Arm', shoulder_x),
        ]
    if p.get('stick'):
        r_arm = next(q for q in parts if q['slot'] == 'R_Arm')
        px, py = _hand(r_arm)
        sh = H * torso * 0.8
        bones.append(_bone('Stick', 'R_Arm', px, py))
        # held a quarter of the way up its stick, the star well above the paw
        parts.append(_part('Stick', 'Stick', 'stick', px, py + sh * 0.25, W * 0.16, sh, KITTEN['wand']))
    return bones, parts


def lying(W, H, p):
    """A child asleep in bed, seen from above: the head at the top (it rests on the pillow the
    scene puts there), the body in pyjamas below it, where the blanket covers it up to the chin."""
    skin = p.get('skin', '#ffd8b5')
    hair = p.get('hair', '#5d4037')
    c = p.get('color', '#90caf9')
    hy, hs = H * 0.78, min(W, H) * 0.4        # head centre and size
    neck = hy - hs * 0.42
    sy = H * 0.54                             # shoulders
    aw, al = W * 0.11, H * 0.42
    bones = [
        _bone('root', None, 0, 0),
        _bone('body', 'root', 0, H * 0.3),
        _bone('head', 'body', 0, neck),
        _bone('L_Eye_Ball', 'head', -hs * 0.2, hy + hs * 0.02),
        _bone('R_Eye_Ball', 'head', hs * 0.2, hy + hs * 0.02),
        _bone('L_Arm', 'body', -W * 0.2, sy),
        _bone('R_Arm', 'body', W * 0.2, sy),
    ]
    parts = [
        _part('Body', 'body', 'pyjama', 0, (neck + H * 0.1) / 2, W * 0.52, neck + H * 0.1, c),
        _part('L_Arm', 'L_Arm', 'limb', -W * 0.25, sy - al / 2 + aw / 2, aw, al, c, light=skin),
        _part('R_Arm', 'R_Arm', 'limb', W * 0.25, sy - al / 2 + aw / 2, aw, al, c, light=skin),
        _part('Hair_Back', 'head', 'hair', 0, hy + hs * 0.06, hs * 1.16, hs * 1.1, hair),
        _part('Head', 'head', 'face', 0, hy, hs * 0.9, hs * 0.92, skin),
        _part('L_Eye_Ball', 'L_Eye_Ball', 'sleepeye', -hs * 0.2, hy + hs * 0.04, hs * 0.2, hs * 0.14, skin),
        _part('R_Eye_Ball', 'R_Eye_Ball', 'sleepeye', hs * 0.2, hy + hs * 0.04, hs * 0.2, hs * 0.14, skin),
    ]
    return bones, parts


def animal(W, H, p):
    """A cat or dog standing on four paws, seen from the side facing right. Character "kitten" is
    Tindlewick out of her fairy dress: her fur and face, her wings on her back and her wand's star
    at the tip of her tail."""
    kind = p.get('character')
    hero = kind == 'kitten'
    c = KITTEN['fur'] if hero else p.get('color', '#ffb74d')
    head = 'doghead' if kind == 'dog' else 'kittenface'
    if p.get('pose') == 'sit':
        return sitting(W, H, p, c, head)
    iris = KITTEN['iris'] if hero else p.get('iris', '#2e7d32')
    light = KITTEN['light'] if hero else shade(c, 1.35)
    leg_top = H * 0.3                            # the legs turn at this height, inside the body
    lw_ = W * 0.1
    leg_len = leg_top + lw_ / 2
    bones = [
        _bone('root', None, 0, 0),
        _bone('body', 'root', 0, H * 0.3),
        _bone('head', 'body', W * 0.2, H * 0.5),
        _bone('L_Eye_Ball', 'head', W * 0.16, H * 0.68),
        _bone('R_Eye_Ball', 'head', W * 0.32, H * 0.68),
        _bone('tail', 'body', -W * 0.3, H * 0.42),
        _bone('L_Leg', 'body', -W * 0.2, leg_top),
        _bone('R_Leg', 'body', W * 0.14, leg_top),
    ]
    tw, th = W * 0.26, H * 0.5
    parts = [
        _part('L_Leg_Far', 'L_Leg', 'limb', -W * 0.14, leg_len / 2, lw_, leg_len, shade(c, 0.8), light=light),
        _part('R_Leg_Far', 'R_Leg', 'limb', W * 0.2, leg_len / 2, lw_, leg_len, shade(c, 0.8), light=light),
        _part('Tail', 'tail', 'kittentail', -W * 0.3 - tw / 2 + W * 0.06, H * 0.42 + th / 2 - H * 0.06, tw, th, c,
              light=light, stripe=shade(c, 0.8)),
    ]
    if hero:
        bones += [_bone('L_Wing', 'body', -W * 0.06, H * 0.52), _bone('R_Wing', 'body', -W * 0.02, H * 0.5)]
        ww, wh = W * 0.36, H * 0.38
        parts.append(_part('L_Wing', 'L_Wing', 'wing', -W * 0.06 - ww / 2 + W * 0.05, H * 0.52 + wh * 0.25, ww, wh,
                           KITTEN['wing'], mirror=True))
    parts += [
        _part('L_Leg', 'L_Leg', 'limb', -W * 0.2, leg_len / 2, lw_, leg_len, c, light=light),
        _part('R_Leg', 'R_Leg', 'limb', W * 0.14, leg_len / 2, lw_, leg_len, c, light=light),
        _part('Body', 'body', 'ellipse', -W * 0.04, H * 0.4, W * 0.68, H * 0.38, c),
    ]
    if hero:
        ww, wh = W * 0.36, H * 0.38
        parts.append(_part('R_Wing', 'R_Wing', 'wing', -W * 0.02 - ww / 2 + W * 0.08, H * 0.5 + wh * 0.3, ww, wh,
                           KITTEN['wing'], mirror=True))
    if kind == 'dog':
        parts.append(_part('Head', 'head', head, W * 0.24, H * 0.64, W * 0.48, H * 0.44, c))
    else:
        parts += [_part('Hair_Back', 'head', 'kittenears', W * 0.24, H * 0.84, W * 0.44, H * 0.2, c,
                        inner=KITTEN['ear']),
                  _part('Head', 'head', head, W * 0.24, H * 0.64, W * 0.48, H * 0.44, c, light=light,
                        stripe=KITTEN['stripe'] if hero else shade(c, 0.8))]
    parts += [
        _part('L_Eye_Ball', 'L_Eye_Ball', 'eye', W * 0.16, H * 0.68, W * 0.1, H * 0.1, '#ffffff', iris=iris),
        _part('R_Eye_Ball', 'R_Eye_Ball', 'eye', W * 0.32, H * 0.68, W * 0.1, H * 0.1, '#ffffff', iris=iris),
    ]
    if hero:
        # the wand's star rides on the tip of her tail
        bones.append(_bone('Stick', 'tail', -W * 0.3 - tw / 2 + W * 0.06 - tw * 0.2, H * 0.42 + th * 0.88 - H * 0.06))
        b = bones[-1]
        parts.append(_part('Stick', 'Stick', 'paint', b['wx'], b['wy'] + H * 0.04, W * 0.18, W * 0.18, KITTEN['wand'],
                           draw='star'))
    if kind == 'dog':
        bones.append(_bone('ear', 'head', W * 0.22, H * 0.8))
        parts.insert(len(parts) - 2, _part('L_Ear', 'ear', 'ear', W * 0.04, H * 0.7, W * 0.14, H * 0.3, c))
        parts.append(_part('R_Ear', 'ear', 'ear', W * 0.44, H * 0.7, W * 0.14, H * 0.3, c))
    return bones, parts


def sitting(W, H, p, c, head):
    """An animal sitting up and facing us: body below, head on top, tail to one side."""
    bones = [
        _bone('root', None, 0, 0),
        _bone('body', 'root', 0, H * 0.2),
        _bone('head', 'body', 0, H * 0.58),
        _bone('L_Eye_Ball', 'head', -W * 0.12, H * 0.76),
        _bone('R_Eye_Ball', 'head', W * 0.12, H * 0.76),
        _bone('tail', 'body', -W * 0.3, H * 0.15),
        _bone('L_Leg', 'body', -W * 0.15, H * 0.08),
        _bone('R_Leg', 'body', W * 0.15, H * 0.08),
        _bone('ear', 'head', 0, H * 0.9),
    ]
    parts = [
        _part('Tail', 'tail', 'tail', -W * 0.36, H * 0.22, W * 0.26, H * 0.24, c),
        _part('Body', 'body', 'ellipse', 0, H * 0.32, W * 0.7, H * 0.56, c),
        _part('L_Leg', 'L_Leg', 'limb', -W * 0.15, H * 0.07, W * 0.16, H * 0.14, shade(c, 0.9)),
        _part('R_Leg', 'R_Leg', 'limb', W * 0.15, H * 0.07, W * 0.16, H * 0.14, shade(c, 0.9)),
        _part('L_Ear', 'ear', 'ear', -W * 0.28, H * 0.7, W * 0.18, H * 0.26, c),
        _part('R_Ear', 'ear', 'ear', W * 0.28, H * 0.7, W * 0.18, H * 0.26, c),
        _part('Head', 'head', head, 0, H * 0.71, W * 0.62, H * 0.42, c),
        _part('L_Eye_Ball', 'L_Eye_Ball', 'eye', -W * 0.12, H * 0.78, W * 0.12, H * 0.08, '#ffffff',
              iris=p.get('iris', '#3e2723')),
        _part('R_Eye_Ball', 'R_Eye_Ball', 'eye', W * 0.12, H * 0.78, W * 0.12, H * 0.08, '#ffffff',
              iris=p.get('iris', '#3e2723')),
    ]
    return bones, parts


def teeth(W, H, p):
    c = p.get('color', '#ffffff')
    bones = [
        _bone('root', None, 0, 0),
        _bone('body', 'root', 0, H * 0.2),
        _bone('L_Eye_Ball', 'body', -W * 0.14, H * 0.66),
        _bone('R_Eye_Ball', 'body', W * 0.14, H * 0.66),
        _bone('L_Arm', 'body', -W * 0.3, H * 0.56),
        _bone('R_Arm', 'body', W * 0.3, H * 0.56),
        _bone('L_Leg', 'root', -W * 0.15, H * 0.22),
        _bone('R_Leg', 'root', W * 0.15, H * 0.22),
    ]
    parts = [
        _part('L_Leg', 'L_Leg', 'limb', -W * 0.15, (H * 0.22 + W * 0.07) / 2, W * 0.14, H * 0.22 + W * 0.07, '#90caf9'),
        _part('R_Leg', 'R_Leg', 'limb', W * 0.15, (H * 0.22 + W * 0.07) / 2, W * 0.14, H * 0.22 + W * 0.07, '#90caf9'),
        _part('Body', 'body', 'tooth', 0, H * 0.55, W * 0.76, H * 0.8, c),
        _part('L_Eye_Ball', 'L_Eye_Ball', 'eye', -W * 0.14, H * 0.68, W * 0.15, H * 0.13, '#ffffff'),
        _part('R_Eye_Ball', 'R_Eye_Ball', 'eye', W * 0.14, H * 0.68, W * 0.15, H * 0.13, '#ffffff'),
        # arms in front, their shoulders on the tooth's sides
        _part('L_Arm', 'L_Arm', 'limb', -W * 0.33, H * 0.56 - H * 0.11 + W * 0.06, W * 0.12, H * 0.22, '#f5f5f5'),
        _part('R_Arm', 'R_Arm', 'limb', W * 0.33, H * 0.56 - H * 0.11 + W * 0.06, W * 0.12, H * 0.22, '#f5f5f5'),
    ]
    return bones, parts


def prop(W, H, p):
    """A single painted picture on one bone (machines, props that animate as a whole)."""
    bones = [_bone('root', None, 0, 0), _bone('main', 'root', 0, H / 2)]
    extra = dict(p.get('paint', {'draw': 'item'}))
    parts = [_part('main', 'main', 'paint', 0, H / 2, W, H, p.get('color', '#90caf9'), **extra)]
    return bones, parts


BUILDERS = {'fairy': humanoid, 'girl': humanoid, 'boy': humanoid, 'child': humanoid,
            'cat': animal, 'kitten': animal, 'dog': animal, 'teeth': teeth, 'prop': prop}


# ---------------------------------------------------------------- animations

def _seed(name):
    return int(hashlib.md5(name.encode('utf-8')).hexdigest()[:8], 16)


def _keys_cycle(dur, cycles, values, field):
    """Keys spread evenly over `dur`, `values` repeated `cycles` times, ending where they began."""
    out = []
    n = len(values)
    steps = cycles * n
    for i in range(steps + 1):
        t = dur * i / steps
        v = values[i % n]
        k = {'time': round(t, 4)}
        if isinstance(field, tuple):
            k[field[0]], k[field[1]] = v
        else:
            k[field] = v
        out.append(k)
    return out


class Anim:
    def __init__(self, dur):
        self.dur = dur
        self.bones = {}

    def add(self, bone, timeline, keys):
        self.bones.setdefault(bone, {})[timeline] = keys

    def bob(self, bone, amp, cycles=1, dx=0.0):
        self.add(bone, 'translate', _keys_cycle(self.dur, cycles, [(0, 0), (dx, amp)], ('x', 'y')))

    def wave(self, bone, angle, cycles=1):
        self.add(bone, 'rotate', _keys_cycle(self.dur, cycles, [0, angle, 0, -angle], 'angle'))

    def tilt(self, bone, angle):
        # go to an angle and come back once
        d = self.dur
        self.add(bone, 'rotate', [{'time': 0, 'angle': 0}, {'time': round(d * 0.35, 4), 'angle': angle},
                                  {'time': round(d * 0.7, 4), 'angle': angle}, {'time': d, 'angle': 0}])

    def spin(self, bone, turns=1):
        keys = []
        steps = int(4 * turns)
        for i in range(steps + 1):
            keys.append({'time': round(self.dur * i / steps, 4), 'angle': (i * 90) % 360})
        self.add(bone, 'rotate', keys)

    def squash(self, bone, sy, cycles=1):
        self.add(bone, 'scale', _keys_cycle(self.dur, cycles, [(1, 1), (2 - sy, sy)], ('x', 'y')))

    def blink(self, bones, at=0.5):
        d = self.dur
        t = d * at
        for b in bones:
            self.add(b, 'scale', [{'time': 0, 'x': 1, 'y': 1}, {'time': round(max(0, t - 0.06), 4), 'x': 1, 'y': 1},
                                  {'time': round(t, 4), 'x': 1, 'y': 0.1},
                                  {'time': round(min(d, t + 0.08), 4), 'x': 1, 'y': 1},
                                  {'time': d, 'x': 1, 'y': 1}])

    def look(self, bones, dx, dy):
        d = self.dur
        for b in bones:
            self.add(b, 'translate', [{'time': 0, 'x': 0, 'y': 0}, {'time': round(d * 0.3, 4), 'x': dx, 'y': dy},
                                      {'time': round(d * 0.75, 4), 'x': dx, 'y': dy}, {'time': d, 'x': 0, 'y': 0}])

    def flip(self, bone):
        d = self.dur
        self.add(bone, 'scale', [{'time': 0, 'x': -1, 'y': 1}, {'time': d, 'x': -1, 'y': 1}])

    def json(self):
        out = {}
        for b, tl in self.bones.items():
            out[b] = tl
        return {'bones': out}


def build_animation(name, dur, bone_names, W, H):
    """Motion for an animation name: keywords pick the gesture, the name's hash varies it."""
    a = Anim(dur)
    has = set(bone_names)
    eyes = [b for b in ('L_Eye_Ball', 'R_Eye_Ball') if b in has]
    arms = [b for b in ('L_Arm', 'R_Arm') if b in has]
    legs = [b for b in ('L_Leg', 'R_Leg') if b in has]
    wings = [b for b in ('L_Wing', 'R_Wing') if b in has]
    body = 'body' if 'body' in has else ('main' if 'main' in has else 'root')
    head = 'head' if 'head' in has else body
    # what bobs up and down: the hip carries the legs along with the body
    mover = 'hip' if 'hip' in has else body
    s = _seed(name)
    v = 0.75 + (s % 50) / 100.0           # 0.75 .. 1.25: per-name variation
    cyc = 1 + (s >> 8) % 2
    n = name.lower()
    unit = H * 0.04

    def flap(cycles):
        for i, wb in enumerate(wings):
            a.wave(wb, 28 * (1 if i == 0 else -1), cycles)

    if n.startswith('fly'):
        flap(max(3, int(dur * 5)))
        a.bob(mover, unit * 1.5 * v, max(1, int(dur * 1.5)))
        if 'take' in n or 'put' in n:
            for i, ab in enumerate(arms):
                a.tilt(ab, (70 if i else -70) * (1 if 'take' in n else 0.6))
        elif 'with' in n:
            for ab in arms:
                a.tilt(ab, 40)
        elif 'step1' in n:
            a.squash(body, 0.85, 1)
        elif 'step3' in n:
            a.tilt(head, 10)
    elif 'tap' in n:
        a.squash(body, 0.8 * v if v < 1.2 else 0.85, 2)
        a.bob('root', unit * 3 * v, 2)
        for ab in arms:
            a.wave(ab, 35, 2)
    elif 'drink' in n or 'eat' in n:
        a.tilt(head, 22 * v)
        if arms:
            a.tilt(arms[-1], 80)
    elif 'sleep' in n or 'snore' in n:
        a.squash(body, 0.94, max(1, int(dur / 2)))
        a.tilt(head, -12)
    elif 'run' in n or 'walk' in n:
        for i, lb in enumerate(legs):
            a.wave(lb, 30 if i == 0 else -30, max(2, int(dur * 3)))
        for i, ab in enumerate(arms):
            a.wave(ab, -25 if i == 0 else 25, max(2, int(dur * 3)))
        a.bob(mover, unit * v, max(2, int(dur * 3)))
        if 'back' in n:
            a.flip('root')
    elif 'activity' in n or 'push' in n or 'pour' in n or 'put' in n or 'take' in n:
        for i, ab in enumerate(arms):
            a.wave(ab, (60 if i else -60) * v, max(2, int(dur * 2)))
        a.squash(body, 0.92, max(1, int(dur)))
    elif 'happy' in n or 'dance' in n or 'jump' in n or 'celebrat' in n:
        a.bob('root', unit * 2.5 * v, max(2, int(dur * 2)))
        for i, ab in enumerate(arms):
            a.wave(ab, 60 if i else -60, max(2, int(dur * 2)))
        flap(max(2, int(dur * 3)))
    elif n in ('left', 'right', 'up', 'down') or 'look' in n:
        dx = {'left': -1, 'right': 1}.get(n, 0) * W * 0.025
        dy = {'up': 1, 'down': -1}.get(n, 0) * H * 0.015
        a.look(eyes, dx, dy)
        a.tilt(head, {'left': 12, 'right': -12, 'up': 6, 'down': -6}.get(n, 8))
    elif 'spin' in n or 'round' in n or 'roll' in n:
        a.spin(body, max(1, int(dur)))
    elif 'cry' in n or 'sad' in n or 'wet' in n or 'wiered' in n or 'weird' in n or 'shiver' in n:
        a.wave(body, 4 * v, max(3, int(dur * 6)))
        a.tilt(head, -14)
    elif 'idle' in n or 'breath' in n:
        a.bob(mover, unit * 0.6 * v, cyc)
        a.wave(head, 3 * v, cyc)
        flap(max(1, int(dur * 2)))
        if 'tail' in has:
            a.wave('tail', 6 * v, cyc)
    else:
        # anything else: a mix chosen by the name
        gesture = s % 4
        if gesture == 0:
            a.bob(mover, unit * 1.5 * v, 2)
        elif gesture == 1:
            a.wave(body, 8 * v, 2)
        elif gesture == 2:
            a.squash(body, 0.88, 2)
        else:
            a.tilt(head, 15 * v)
        for ab in arms:
            a.wave(ab, 30 * v, 1)
    if n.endswith('_eb') or '_eb_' in n or 'blink' in n:
        a.blink(eyes, 0.5)
    # every animation must last exactly its duration, whatever keyed it above
    if not a.bones:
        a.bob(mover, unit * 0.5, 1)
    return a.json()


# ---------------------------------------------------------------- pack everything

def _pack(images, max_w=1024, pad=2):
    """Shelf packer: returns page size and positions (top-left, y down) per image key."""
    order = sorted(images, key=lambda k: -images[k].get_height())
    x = y = shelf = 0
    pos = {}
    width = 0
    for k in order:
        w, h = images[k].get_width(), images[k].get_height()
        if x + w + pad > max_w and x > 0:
            y += shelf + pad
            x = shelf = 0
        pos[k] = (x + pad, y + pad)
        x += w + pad
        shelf = max(shelf, h)
        width = max(width, x + pad)
    height = y + shelf + 2 * pad
    return (int(width), int(height)), pos


def build(entry):
    """Build (json_dict, atlas_text, page_surface, page_name) for a skeleton entry."""
    base = entry['name']
    W, H = entry['size']
    kind = entry.get('character', 'prop')
    if kind not in BUILDERS:
        raise ValueError('unknown character "%s"' % kind)
    bones, parts = BUILDERS[kind](W, H, dict(entry, character=kind))
    origin = entry.get('origin', 'feet')
    oy = H / 2 if origin == 'center' else 0.0
    byname = {b['name']: b for b in bones}
    # extra bones named by the game: placed as fractions of the character's box
    for xb in entry.get('bones', []):
        if xb['name'] in byname:
            continue
        parent = xb.get('parent', 'root')
        if parent not in byname:
            raise ValueError('bone "%s" has unknown parent "%s"' % (xb['name'], parent))
        b = _bone(xb['name'], parent, xb.get('x', 0) * W, xb.get('y', 0.5) * H)
        bones.append(b)
        byname[b['name']] = b
    for xs in entry.get('slots', []):
        bone = xs.get('bone', 'root')
        if bone not in byname:
            raise ValueError('slot "%s" has unknown bone "%s"' % (xs['name'], bone))
        paint = dict(xs.get('paint', {'draw': 'star'}))
        color = paint.pop('color', xs.get('color', '#ffd23f'))
        parts.append(_part(xs['name'], bone, xs.get('kind', 'paint'), xs.get('x', 0) * W,
                           xs.get('y', 0.5) * H, xs.get('w', 0.2) * W, xs.get('h', 0.2) * H, color, **paint))
    # things a character carries: one slot on the hand, one attachment per item; an animation
    # whose name contains the item's key shows it
    items = entry.get('items', {})
    item_hand = 'R_Arm' if 'R_Arm' in byname else ('main' if 'main' in byname else 'root')
    item_size = min(W, H) * 0.3
    r_arm = next((q for q in parts if q['slot'] == 'R_Arm'), None)
    if item_hand == 'R_Arm' and r_arm:
        hx_, hy_ = _hand(r_arm)
        hand_xy = (hx_ + item_size * 0.2, hy_)   # held in the paw, not floating beside it
    else:
        hand_xy = (W * 0.26, H * 0.32) if item_hand == 'R_Arm' else (W * 0.3, H * 0.5)
    # bones in local coordinates (setup rotation 0, so local = world difference)
    jb = []
    for b in bones:
        d = {'name': b['name']}
        if b['parent']:
            pb = byname[b['parent']]
            d['parent'] = b['parent']
            d['x'] = round(b['wx'] - pb['wx'], 2)
            d['y'] = round(b['wy'] - pb['wy'], 2)
            d['length'] = round(max(4.0, H * 0.08), 2)
        else:
            d['y'] = round(-oy, 2)
        jb.append(d)
    # attachments: one region per part, drawn and packed on one page
    surfaces = {}
    slots, skin = [], {}
    for prt in parts:
        key = prt['slot']
        if key in surfaces:
            raise ValueError('slot "%s" defined twice' % key)
        surfaces[key] = _part_surface(prt['kind'], prt['w'], prt['h'], prt['color'], prt['extra'])
        b = byname[prt['bone']]
        slots.append({'name': key, 'bone': prt['bone'], 'attachment': key})
        sw, sh = surfaces[key].get_width(), surfaces[key].get_height()
        skin[key] = {key: {'x': round(prt['cx'] - b['wx'], 2), 'y': round(prt['cy'] - b['wy'], 2),
                           'width': sw, 'height': sh}}
    item_keys = []
    if items:
        b = byname[item_hand]
        slots.append({'name': 'Item', 'bone': item_hand})
        skin['Item'] = {}
        for key, paint in items.items():
            akey = 'Item_' + key
            surfaces[akey] = _part_surface('paint', item_size, item_size, paint.get('color', '#ffd23f'), paint)
            skin['Item'][akey] = {'x': round(hand_xy[0] - b['wx'], 2), 'y': round(hand_xy[1] - b['wy'], 2),
                                  'width': surfaces[akey].get_width(), 'height': surfaces[akey].get_height()}
            item_keys.append(akey)
    (pw, ph), pos = _pack(surfaces)
    page, ctx = new_surface(pw, ph)
    page_name = entry.get('page', base + '.png')
    atlas = ['', page_name, 'size: %d,%d' % (pw, ph), 'format: RGBA8888', 'filter: Linear,Linear',
             'repeat: none']
    for key in [prt['slot'] for prt in parts] + item_keys:
        s = surfaces[key]
        x, y = pos[key]
        ctx.set_source_surface(s, x, y)
        ctx.paint()
        atlas += [key, '  rotate: false', '  xy: %d, %d' % (x, y),
                  '  size: %d, %d' % (s.get_width(), s.get_height()),
                  '  orig: %d, %d' % (s.get_width(), s.get_height()), '  offset: 0, 0', '  index: -1']
    page.flush()
    bone_names = [b['name'] for b in bones]
    anims = {}
    walk = entry.get('walk')
    for an, dur in entry['animations'].items():
        dur = float(dur)
        anim = build_animation(an, dur, bone_names, W, H)
        n = an.lower()
        if walk:
            if 'back' in n:
                keys = [{'time': 0, 'x': walk, 'y': 0}, {'time': dur, 'x': 0, 'y': 0}]
            elif 'run' in n or 'walk' in n:
                keys = [{'time': 0, 'x': 0, 'y': 0}, {'time': dur, 'x': walk, 'y': 0}]
            else:
                keys = [{'time': 0, 'x': walk, 'y': 0}, {'time': dur, 'x': walk, 'y': 0}]
            anim['bones'].setdefault('root', {})['translate'] = keys
            # every animation keys the facing, so a walk back never leaves the next one mirrored
            sx = -1 if 'back' in n else 1
            anim['bones']['root']['scale'] = [{'time': 0, 'x': sx, 'y': 1}, {'time': dur, 'x': sx, 'y': 1}]
        if items:
            shown = [k for k in items if k in an]
            if not shown or 'back' in n:
                keys = [{'time': 0, 'name': None}]
            else:
                ak = 'Item_' + shown[0]
                if 'take' in n:
                    keys = [{'time': 0, 'name': None}, {'time': round(dur * 0.5, 4), 'name': ak}]
                elif 'put' in n:
                    keys = [{'time': 0, 'name': ak}, {'time': round(dur * 0.7, 4), 'name': None}]
                else:
                    keys = [{'time': 0, 'name': ak}]
            anim['slots'] = {'Item': {'attachment': keys}}
        anims[an] = anim
    data = {
        'skeleton': {'hash': hashlib.md5(base.encode()).hexdigest()[:16], 'spine': SPINE_VERSION,
                     'x': round(-W / 2, 2), 'y': round(-oy, 2), 'width': W, 'height': H, 'images': './'},
        'bones': jb,
        'slots': slots,
        'skins': {'default': skin},
        'animations': anims,
    }
    return data, '\n'.join(atlas) + '\n', page, page_name


def write(entry, outdir):
    data, atlas, page, page_name = build(entry)
    base = entry['name']
    jpath = os.path.join(outdir, entry.get('json', base + '.json'))
    apath = os.path.join(outdir, entry.get('atlas', base + '.atlas'))
    ppath = os.path.join(outdir, page_name)
    with open(jpath, 'w', encoding='utf-8') as f:
        json.dump(data, f, indent=1)
    with open(apath, 'w', encoding='utf-8') as f:
        f.write(atlas)
    page.write_to_png(ppath)
    return [jpath, apath, ppath]
