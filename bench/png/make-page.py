#!/usr/bin/env python3
"""Writes an article-like web page for the PNG benchmark's browser screenshot: a site
header and navigation, headings and paragraphs (the GPL's text), a sortable-looking table,
a sidebar with coloured boxes and a bar chart, the kinds of content a captured page has."""
import html
import os
import sys

out = sys.argv[1]
with open("/usr/share/common-licenses/GPL-3", encoding="utf-8") as f:
    paragraphs = [p.strip().replace("\n", " ") for p in f.read().split("\n\n") if p.strip()]
files = sorted(os.listdir("/usr/bin"))[:40]

rows = "".join(
    f"<tr><td>{html.escape(name)}</td><td>{os.path.getsize(os.path.join('/usr/bin', name)) if os.path.isfile(os.path.join('/usr/bin', name)) else 0}</td>"
    f"<td>{'binary' if i % 3 else 'script'}</td><td>{(i * 37) % 100}%</td></tr>"
    for i, name in enumerate(files))
bars = "".join(
    f'<rect x="{10 + i * 28}" y="{200 - (i * 53) % 180}" width="20" height="{(i * 53) % 180}" fill="hsl({i * 29},60%,50%)"/>'
    for i in range(12))
body = "".join(
    (f"<h2>{html.escape(p[:60])}</h2>" if i % 7 == 0 else "") + f"<p>{html.escape(p)}</p>"
    for i, p in enumerate(paragraphs[:60]))

page = f"""<!doctype html><html><head><meta charset="utf-8"><style>
body {{ margin: 0; font-family: "DejaVu Sans", sans-serif; color: #202122; background: #f8f9fa; }}
header {{ background: #36c; color: white; padding: 14px 24px; font-size: 22px; }}
nav {{ background: #eaecf0; padding: 8px 24px; border-bottom: 1px solid #a2a9b1; }}
nav a {{ margin-right: 18px; color: #36c; text-decoration: none; }}
main {{ display: flex; gap: 24px; padding: 16px 24px; }}
article {{ flex: 3; background: white; border: 1px solid #c8ccd1; padding: 12px 28px; line-height: 1.5; }}
aside {{ flex: 1; }}
.box {{ border-radius: 6px; padding: 12px; margin-bottom: 12px; color: white; }}
table {{ border-collapse: collapse; margin: 12px 0; }}
td, th {{ border: 1px solid #a2a9b1; padding: 3px 10px; font-size: 13px; }}
th {{ background: #eaecf0; }}
tr:nth-child(even) td {{ background: #f8f9fa; }}
</style></head><body>
<header>Free Software Reference &mdash; Licences</header>
<nav><a href="#">Main page</a><a href="#">Contents</a><a href="#">Licences</a><a href="#">Packages</a><a href="#">Help</a></nav>
<main><article><h1>GNU General Public License</h1>
<table><tr><th>Program</th><th>Size</th><th>Kind</th><th>Use</th></tr>{rows}</table>
{body}</article>
<aside><div class="box" style="background:#14866d">Verified package</div>
<div class="box" style="background:#d33">3 open reports</div>
<div class="box" style="background:#fc3;color:#202122">Review pending</div>
<svg width="360" height="210" style="background:white;border:1px solid #c8ccd1">{bars}</svg>
</aside></main></body></html>"""
with open(out, "w", encoding="utf-8") as f:
    f.write(page)
