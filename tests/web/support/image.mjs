// Synthetic plug-in images and the bytes a write must leave, for the browser tests and benchmarks.
// The layout and coding are those of src/plugin (PluginLayout.h, FieldCoding.cpp); the images are
// those of tools/make-plugin-image (PluginImage.cpp): the same filler, so that a stray write shows.
// The real generator binary is used where it is built (see generatorBinary); the image built here
// is checked against it byte for byte by image.test.mjs.
import { existsSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');

export const layout = {
  projectSlots: 47,
  pagesPerProject: 99,
  linesPerPage: 4,
  lineWidth: 40,
  pageWidth: 160,
  maxMemoLines: 396,
  projectCountOffset: 67512,
  nameBase: 444802,
  nameWidth: 38,
  nameStride: 39,
  pageBase: 430574,
  pageStride: 161,
  projectPagesStride: 99 * 161,
  titleOffset: 1195819,
  titleWidth: 26,
  suffixOffset: 1195880,
  suffixWidth: 28,
  fallbackSlotOffset: 1196128,
  imageMinimumSize: 1196129,
  pageCountSlots: [
    67532, 67552, 67572, 67592, 67612, 67640, 67656, 67676, 67696, 67716, 67736, 67756,
    67776, 67796, 67816, 67836, 67856, 67876, 67896, 67916, 67936, 67956, 67976, 67996,
    68016, 68044, 68068, 68088, 68116, 68136, 68164, 68184, 68212, 68240, 68268, 68296,
    68324, 68352, 68380, 68408, 68436, 68464, 68488, 68512, 68540, 68564, 68596,
  ],
};

export const nameOffset = (p) => layout.nameBase + layout.nameStride * p;
export const pageOffset = (p, b) => layout.pageBase + layout.projectPagesStride * p + layout.pageStride * b;
export const pageCountSlotOffset = (p) =>
  p >= 1 && p <= layout.projectSlots ? layout.pageCountSlots[p - 1] : layout.fallbackSlotOffset;

// Code page 936 bytes of a text. The table is built once from the runtime's own GBK decoder (the
// WHATWG table, which agrees with Windows' code page 936 on every character the tests use).
let gbkTable;
export function gbk(text) {
  if (!gbkTable) {
    gbkTable = new Map();
    const decoder = new TextDecoder('gbk', { fatal: true });
    for (let lead = 0x81; lead <= 0xfe; ++lead) {
      for (let trail = 0x40; trail <= 0xfe; ++trail) {
        if (trail === 0x7f) continue;
        try {
          const ch = decoder.decode(new Uint8Array([lead, trail]));
          if (ch.length === 1 && !gbkTable.has(ch)) gbkTable.set(ch, [lead, trail]);
        } catch { /* no character */ }
      }
    }
  }
  const out = [];
  for (const ch of text) {
    const code = ch.codePointAt(0);
    if (code < 0x80) out.push(code);
    else if (gbkTable.has(ch)) out.push(...gbkTable.get(ch));
    else throw new Error(`no code page 936 byte for U+${code.toString(16)}`);
  }
  return Buffer.from(out);
}

const bytesOf = (text) => (typeof text === 'string' ? gbk(text) : Buffer.from(text));

// The text padded with spaces to `width` bytes and cut there.
export function encodeField(text, width) {
  const field = Buffer.alloc(width, 0x20);
  bytesOf(text).copy(field, 0, 0, width);
  return field;
}

// Four lines to a page, each padded to 40 bytes; a longer line pushes the rest of its page along.
export function packPage(lines, first) {
  const parts = [];
  for (let i = first; i < first + layout.linesPerPage; ++i) {
    const line = i < lines.length ? bytesOf(lines[i]) : Buffer.alloc(0);
    parts.push(line, Buffer.alloc(Math.max(0, layout.lineWidth - line.length), 0x20));
  }
  return Buffer.concat(parts).subarray(0, layout.pageWidth);
}

export function fillerBytes(length, seed) {
  const bytes = Buffer.alloc(length);
  let state = (Math.imul(seed, 2654435761) + 1) >>> 0;
  for (let i = 0; i < length; ++i) {
    state = (state ^ (state << 13)) >>> 0;
    state = (state ^ (state >>> 17)) >>> 0;
    state = (state ^ (state << 5)) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

function put(image, offset, bytes) {
  if (offset < image.length) bytes.copy(image, offset, 0, Math.min(bytes.length, image.length - offset));
}

// content: { suffix, title, projectCount, projects: { [p]: { name, lines } }, fallbackPageCount,
// length, seed }, texts as strings (stored as code page 936) or byte arrays.
export function makeImage(content) {
  const image = fillerBytes(content.length ?? layout.imageMinimumSize, content.seed ?? 1);
  put(image, layout.suffixOffset, encodeField(content.suffix ?? '', layout.suffixWidth));
  put(image, layout.titleOffset, encodeField(content.title ?? '', layout.titleWidth));
  put(image, layout.projectCountOffset, Buffer.from([(content.projectCount ?? 0) & 0xff]));
  put(image, layout.fallbackSlotOffset, Buffer.from([(content.fallbackPageCount ?? 0) & 0xff]));
  for (let p = 1; p <= layout.projectSlots; ++p) {
    const project = content.projects?.[p] ?? { name: '', lines: [] };
    const lines = project.lines ?? [];
    const pages = Math.ceil(lines.length / layout.linesPerPage);
    put(image, nameOffset(p), encodeField(project.name ?? '', layout.nameWidth));
    put(image, pageCountSlotOffset(p), Buffer.from([pages & 0xff]));
    for (let b = 1; b <= pages; ++b) put(image, pageOffset(p, b), packPage(lines, (b - 1) * layout.linesPerPage));
  }
  return image;
}

// The demo plug-in of tools/make-plugin-image (DemoContent.cpp), texts and all.
export const demoContent = {
  suffix: 'Cheat HotKey List',
  title: '金手指热键列表',
  projectCount: 3,
  projects: {
    1: {
      name: '01 怪物猎人4G日版   JAP 0011D7',
      lines: ['01 Max MP = Select + →', '02 Max HP = Start + ←', '03 无限能量 = R + X', '04 最大金币 = L + X',
        '05 最大点数 = Start + ↑', '06 全道具 = Select + R', '', '按键说明：组合键按住一秒生效'],
    },
    2: {
      name: '02 精灵宝可梦 欧米伽红宝石 USA 0011C4',
      lines: ['01 无限金钱 = L + R', '02 遇敌率为零 = Select + ↓', '03 必定逃跑 = B + →', '',
        '04 全树果 = Start + L', '05 全技能机 = Start + R', '备注：读档后再开启金手指',
        '1234567890123456789012345678901234567890', '中文测试中文测试中文测试中文测试中文测试'],
    },
    3: {
      name: '03 塞尔达传说 众神的三角力量2',
      lines: ['01 无限体力 = R + ↑', '02 无限卢比 = R + ←', '03 体力全满 = R + →'],
    },
  },
};

// The desktop benchmarks' full plug-in (bench/FullImage.cpp): 47 named projects, project 1 with a
// memo of 99 pages of 40-byte lines, each a number followed by Chinese characters.
const chinese = ['中', '文', '测', '试'];
function mixedText(head, width) {
  let text = head;
  for (let i = 0; gbk(text).length + 2 <= width; ++i) text += chinese[i % 4];
  while (gbk(text).length < width) text += ' ';
  return text;
}
export function fullMemoLines() {
  const lines = [];
  for (let i = 1; i <= layout.maxMemoLines; ++i) lines.push(mixedText(`${String(i).padStart(3, '0')} = L+`, layout.lineWidth));
  return lines;
}
export function fullContent() {
  const projects = {};
  for (let p = 1; p <= layout.projectSlots; ++p) projects[p] = { name: mixedText(`${String(p).padStart(2, '0')} Game `, layout.nameWidth), lines: [] };
  projects[1].lines = fullMemoLines();
  return { suffix: 'Cheat HotKey List', title: mixedText('', layout.titleWidth), projectCount: layout.projectSlots, projects };
}

// tools/make-plugin-image, as built by the normal build (scripts/test.sh builds it into build/).
// TALVO_MAKE_PLUGIN_IMAGE names another binary; undefined when neither exists.
export function generatorBinary() {
  const named = process.env.TALVO_MAKE_PLUGIN_IMAGE;
  if (named) return named;
  const built = join(repoRoot, 'build/tools/make-plugin-image/make-plugin-image');
  return existsSync(built) ? built : undefined;
}

// The demo image as the real generator writes it.
export function demoImageFromGenerator(binary) {
  const folder = mkdtempSync(join(tmpdir(), 'talvo-image-'));
  try {
    const file = join(folder, 'Talvo-demo.plg');
    execFileSync(binary, [file], { stdio: 'ignore' });
    return readFileSync(file);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
