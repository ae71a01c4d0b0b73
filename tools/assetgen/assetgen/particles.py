"""Particle emitters as XML property lists, with their texture embedded (gzip + base64 PNG)."""
import base64
import gzip
from xml.sax.saxutils import escape

from .canvas import rgb
from . import images

# texture file name -> how it is drawn (the same pictures are also shipped as PNG files)
TEXTURES = {
    'particle_spark.png': {'draw': 'sparkle', 'size': [64, 64], 'color': '#ffffff'},
    'particle_star.png': {'draw': 'star', 'size': [64, 64], 'color': '#fff3a0'},
    'particle_drop.png': {'draw': 'drop', 'size': [48, 64], 'color': '#ffffff'},
    'particle_bubble.png': {'draw': 'bubble', 'size': [64, 64], 'color': '#ffffff'},
    'particle_hair.png': {'draw': 'strand', 'size': [24, 64], 'color': '#ffffff', 'strands': 1},
    'particle_heart.png': {'draw': 'heart', 'size': [64, 64], 'color': '#ffffff'},
    'particle_z.png': {'draw': 'label', 'size': [48, 48], 'label': 'z', 'color': '#ffffff'},
}

# emitter styles: a base config each entry can override key by key
STYLES = {
    # short full-screen celebration burst
    'sparkle': dict(maxParticles=160, duration=0.6, particleLifespan=1.4, particleLifespanVariance=0.5,
                    angle=90, angleVariance=360, speed=260, speedVariance=120, gravityx=0, gravityy=-120,
                    sourcePositionVariancex=60, sourcePositionVariancey=60, startParticleSize=36,
                    startParticleSizeVariance=16, finishParticleSize=6, rotationStart=0, rotationEnd=180,
                    blendFuncSource=770, blendFuncDestination=1, texture='particle_spark.png'),
    'stars': dict(maxParticles=70, duration=0.3, particleLifespan=1.2, particleLifespanVariance=0.3,
                  angle=90, angleVariance=360, speed=320, speedVariance=80, gravityy=-200,
                  radialAcceleration=-80, startParticleSize=40, startParticleSizeVariance=12,
                  finishParticleSize=12, rotationStart=0, rotationStartVariance=90, rotationEnd=360,
                  blendFuncSource=770, blendFuncDestination=771, texture='particle_star.png'),
    'glow': dict(maxParticles=60, duration=-1, particleLifespan=1.6, particleLifespanVariance=0.4,
                 angle=90, angleVariance=30, speed=60, speedVariance=20, gravityy=20,
                 sourcePositionVariancex=50, sourcePositionVariancey=20, startParticleSize=30,
                 startParticleSizeVariance=10, finishParticleSize=4, blendFuncSource=770,
                 blendFuncDestination=1, texture='particle_spark.png'),
    'sky': dict(maxParticles=50, duration=-1, particleLifespan=5, particleLifespanVariance=2, angle=270,
                angleVariance=20, speed=40, speedVariance=15, gravityy=-5, sourcePositionVariancex=384,
                sourcePositionVariancey=10, startParticleSize=22, startParticleSizeVariance=10,
                finishParticleSize=8, rotationEnd=180, blendFuncSource=770, blendFuncDestination=1,
                texture='particle_star.png'),
    'hair': dict(maxParticles=30, duration=0.8, particleLifespan=1.5, particleLifespanVariance=0.4,
                 angle=270, angleVariance=60, speed=120, speedVariance=50, gravityy=-400,
                 sourcePositionVariancex=40, sourcePositionVariancey=20, startParticleSize=40,
                 startParticleSizeVariance=10, finishParticleSize=34, rotationStart=0,
                 rotationStartVariance=180, rotationEnd=360, rotationEndVariance=180,
                 blendFuncSource=770, blendFuncDestination=771, texture='particle_hair.png'),
    'bubbles': dict(maxParticles=50, duration=1.5, particleLifespan=2.0, particleLifespanVariance=0.6,
                    angle=90, angleVariance=25, speed=110, speedVariance=40, gravityy=40,
                    sourcePositionVariancex=60, sourcePositionVariancey=10, startParticleSize=28,
                    startParticleSizeVariance=14, finishParticleSize=40, blendFuncSource=770,
                    blendFuncDestination=771, texture='particle_bubble.png'),
    'drops': dict(maxParticles=60, duration=0.8, particleLifespan=1.2, particleLifespanVariance=0.3,
                  angle=90, angleVariance=50, speed=260, speedVariance=80, gravityy=-700,
                  sourcePositionVariancex=20, sourcePositionVariancey=10, startParticleSize=22,
                  startParticleSizeVariance=8, finishParticleSize=14, blendFuncSource=770,
                  blendFuncDestination=771, texture='particle_drop.png'),
    'rain': dict(maxParticles=120, duration=-1, particleLifespan=1.4, particleLifespanVariance=0.2,
                 angle=270, angleVariance=5, speed=500, speedVariance=60, gravityy=-300,
                 sourcePositionVariancex=400, sourcePositionVariancey=10, startParticleSize=18,
                 startParticleSizeVariance=6, finishParticleSize=18, blendFuncSource=770,
                 blendFuncDestination=771, texture='particle_drop.png'),
    'hearts': dict(maxParticles=40, duration=0.8, particleLifespan=1.8, particleLifespanVariance=0.4,
                   angle=90, angleVariance=60, speed=140, speedVariance=50, gravityy=30,
                   sourcePositionVariancex=40, sourcePositionVariancey=20, startParticleSize=34,
                   startParticleSizeVariance=10, finishParticleSize=14, blendFuncSource=770,
                   blendFuncDestination=771, texture='particle_heart.png'),
    'zzz': dict(maxParticles=6, duration=-1, particleLifespan=2.5, particleLifespanVariance=0.3, angle=60,
                angleVariance=10, speed=40, speedVariance=8, gravityy=5, sourcePositionVariancex=6,
                sourcePositionVariancey=4, startParticleSize=20, startParticleSizeVariance=4,
                finishParticleSize=44, rotationStart=-10, rotationEnd=15, blendFuncSource=770,
                blendFuncDestination=771, texture='particle_z.png'),
    'swirl': dict(emitterType=1, maxParticles=80, duration=1.0, particleLifespan=1.5,
                  particleLifespanVariance=0.3, angle=0, angleVariance=360, maxRadius=120,
                  maxRadiusVariance=20, minRadius=0, rotatePerSecond=180, rotatePerSecondVariance=30,
                  startParticleSize=26, startParticleSizeVariance=10, finishParticleSize=4,
                  blendFuncSource=770, blendFuncDestination=1, texture='particle_spark.png'),
}

KEY_ORDER = [
    'configName', 'emitterType', 'maxParticles', 'duration', 'particleLifespan', 'particleLifespanVariance',
    'angle', 'angleVariance', 'speed', 'speedVariance', 'gravityx', 'gravityy', 'radialAcceleration',
    'radialAccelVariance', 'tangentialAcceleration', 'tangentialAccelVariance', 'maxRadius',
    'maxRadiusVariance', 'minRadius', 'minRadiusVariance', 'rotatePerSecond', 'rotatePerSecondVariance',
    'sourcePositionx', 'sourcePositiony', 'sourcePositionVariancex', 'sourcePositionVariancey',
    'startParticleSize', 'startParticleSizeVariance', 'finishParticleSize', 'finishParticleSizeVariance',
    'rotationStart', 'rotationStartVariance', 'rotationEnd', 'rotationEndVariance',
    'startColorRed', 'startColorGreen', 'startColorBlue', 'startColorAlpha',
    'startColorVarianceRed', 'startColorVarianceGreen', 'startColorVarianceBlue', 'startColorVarianceAlpha',
    'finishColorRed', 'finishColorGreen', 'finishColorBlue', 'finishColorAlpha',
    'finishColorVarianceRed', 'finishColorVarianceGreen', 'finishColorVarianceBlue',
    'finishColorVarianceAlpha', 'blendFuncSource', 'blendFuncDestination', 'yCoordFlipped',
    'textureFileName', 'textureImageData',
]

INTEGER_KEYS = {'emitterType', 'maxParticles', 'blendFuncSource', 'blendFuncDestination', 'yCoordFlipped'}


def config(entry):
    style = entry.get('style', 'sparkle')
    if style not in STYLES:
        raise ValueError('unknown particle style "%s"' % style)
    cfg = dict(emitterType=0, gravityx=0, gravityy=0, radialAcceleration=0, radialAccelVariance=0,
               tangentialAcceleration=0, tangentialAccelVariance=0, maxRadius=0, maxRadiusVariance=0,
               minRadius=0, minRadiusVariance=0, rotatePerSecond=0, rotatePerSecondVariance=0,
               sourcePositionx=0, sourcePositiony=0, sourcePositionVariancex=0,
               sourcePositionVariancey=0, speed=0, speedVariance=0, finishParticleSizeVariance=0,
               startParticleSizeVariance=0, rotationStart=0, rotationStartVariance=0, rotationEnd=0,
               rotationEndVariance=0, yCoordFlipped=1)
    cfg.update(STYLES[style])
    cfg.update(entry.get('config', {}))
    start = rgb(entry.get('color') or '#ffffff')
    finish = rgb(entry.get('color2') or entry.get('color') or '#ffffff')
    var = float(entry.get('color_variance', 0.15))
    for i, ch in enumerate(('Red', 'Green', 'Blue')):
        cfg['startColor' + ch] = round(start[i], 4)
        cfg['finishColor' + ch] = round(finish[i], 4)
        cfg['startColorVariance' + ch] = var
        cfg['finishColorVariance' + ch] = var
    cfg['startColorAlpha'] = 1.0
    cfg['finishColorAlpha'] = 0.0
    cfg['startColorVarianceAlpha'] = 0
    cfg['finishColorVarianceAlpha'] = 0
    cfg['configName'] = entry['name'][:-6] if entry['name'].endswith('.plist') else entry['name']
    return cfg


def texture_png(name):
    spec = dict(TEXTURES[name])
    spec['name'] = name
    return images.png_bytes(images.render(spec))


def _value(k, v):
    if isinstance(v, bool):
        return '<true/>' if v else '<false/>'
    if isinstance(v, str):
        return '<string>%s</string>' % escape(v)
    if k in INTEGER_KEYS:
        return '<integer>%d</integer>' % int(v)
    return '<real>%s</real>' % repr(float(v))


def plist_xml(cfg):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for k in KEY_ORDER:
        if k in cfg:
            lines.append('\t<key>%s</key>' % k)
            lines.append('\t%s' % _value(k, cfg[k]))
    lines += ['</dict>', '</plist>', '']
    return '\n'.join(lines)


def write(entry, path):
    cfg = config(entry)
    tex = cfg.pop('texture')
    cfg['textureFileName'] = tex
    data = gzip.compress(texture_png(tex), mtime=0)
    cfg['textureImageData'] = base64.b64encode(data).decode('ascii')
    with open(path, 'w', encoding='utf-8') as f:
        f.write(plist_xml(cfg))
    return [path]
