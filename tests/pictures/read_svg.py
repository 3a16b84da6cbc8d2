#!/usr/bin/env python3
"""Reads an SVG file with Python's XML parser and prints what it holds, one
fact a line, for the picture tests to look for: the root and its size, each
fill and stroke colour (as #rrggbb), each dash pattern, whether anything is
clipped, and how many glyphs are placed. A file that is not well-formed XML
makes the parser fail, and the test with it."""
import re
import sys
import xml.etree.ElementTree as ET

SVG = '{http://www.w3.org/2000/svg}'
XLINK = '{http://www.w3.org/1999/xlink}'


def colour(value):
    m = re.fullmatch(r'rgb\(([\d.]+)%,\s*([\d.]+)%,\s*([\d.]+)%\)', value.strip())
    if m:
        return '#' + ''.join('%02x' % round(float(p) * 255 / 100) for p in m.groups())
    m = re.fullmatch(r'rgb\((\d+),\s*(\d+),\s*(\d+)\)', value.strip())
    if m:
        return '#' + ''.join('%02x' % int(p) for p in m.groups())
    return value.strip().lower()


def properties(element):
    props = {}
    for item in element.get('style', '').split(';'):
        if ':' in item:
            key, value = item.split(':', 1)
            props[key.strip()] = value.strip()
    for key in ('fill', 'stroke', 'stroke-dasharray', 'clip-path'):
        if element.get(key) is not None:
            props[key] = element.get(key)
    return props


def main():
    root = ET.parse(sys.argv[1]).getroot()
    facts = {'root ' + root.tag.replace(SVG, '')}
    facts.add('size %s %s' % (root.get('width'), root.get('height')))
    glyphs = 0
    for element in root.iter():
        tag = element.tag.replace(SVG, '')
        props = properties(element)
        if tag in ('path', 'rect') and props.get('fill', 'none') != 'none':
            facts.add('fill ' + colour(props['fill']))
        if tag in ('path', 'rect') and props.get('stroke', 'none') != 'none':
            facts.add('stroke ' + colour(props['stroke']))
        if props.get('stroke-dasharray', 'none') != 'none':
            facts.add('dashes ' + re.sub(r'\s+', '', props['stroke-dasharray']))
        if tag == 'clipPath' or 'clip-path' in props:
            facts.add('clip')
        if tag == 'use' and (element.get(XLINK + 'href') or '').startswith('#glyph'):
            glyphs += 1
    for fact in sorted(facts):
        print(fact)
    print('glyphs %d' % glyphs)


if __name__ == '__main__':
    main()
