// The page's window in headless Chromium, driven with real clicks and keys: choosing a plug-in
// (from origin-private files, see support/browser.mjs), every write button, the count rule, the
// memo's limits and the project list. Every box is counted and answered, and after each write the
// whole file is compared with the original image plus exactly the fields the steps must write.
import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import {
  answerBox, box, choosePrivate, drainBoxes, dropText, getPrivateFile, lines, openPage, putPrivateFile,
  serveAndLaunch, text,
} from './support/browser.mjs';
import {
  encodeField, layout, makeImage, nameOffset, packPage, pageCountSlotOffset, pageOffset,
} from './support/image.mjs';

// Written through the browser, which confirms nothing about the card, "done" says to eject it first.
const done = '写入此项目数据完成！\n\n浏览器不确认数据已经写到存储卡上。拔出存储卡之前，请先在系统中安全弹出（推出）存储卡。';
const caption = 'Talvo ConfigTool';

// Five projects; project p holds 4p + 1 lines, so p + 1 pages.
const numbered = (head, n) => Array.from({ length: n }, (_, i) => `${head}${String(i + 1).padStart(2, '0')}`);
const fiveProjects = {
  suffix: 'old suffix',
  title: '旧标题 old',
  projectCount: 5,
  projects: Object.fromEntries([1, 2, 3, 4, 5].map((p) => [p, { name: `old name ${p}`, lines: numbered(`p${p} 备忘 `, 4 * p + 1) }])),
  seed: 3,
};

// A field as the window shows it: its bytes up to the first zero, decoded, trailing spaces kept.
const shown = (bytes) => {
  const end = bytes.indexOf(0);
  return new TextDecoder('gbk').decode(end < 0 ? bytes : bytes.subarray(0, end));
};
const put = (image, offset, bytes) => Buffer.from(bytes).copy(image, offset);

// Answers the next box, checking its caption and message.
async function expectBox(page, message) {
  const shown = await answerBox(page);
  assert.equal(shown.caption, caption);
  assert.equal(shown.text, message);
}
async function expectNoBox(page) {
  assert.deepEqual(await drainBoxes(page), []);
}

// Replaces a one-line box's text by typing, as a user does after selecting all of it.
async function retype(page, name, value) {
  await box(page, name).click();
  await page.keyboard.press('Control+A');
  if (value === '') await page.keyboard.press('Delete');
  else await page.keyboard.type(value);
}

// Clicks line `index` (from 0) of a memo box: the middle of the line, as a user would.
async function clickLine(page, name, index) {
  const where = await page.evaluate(({ name, index }) => {
    const element = document.getElementById(name);
    const style = getComputedStyle(element);
    const lineHeight = parseFloat(style.lineHeight) || parseFloat(style.fontSize) * 1.2;
    element.scrollTop = 0;
    const rect = element.getBoundingClientRect();
    return {
      x: rect.left + parseFloat(style.borderLeftWidth) + parseFloat(style.paddingLeft) + 8,
      y: rect.top + parseFloat(style.borderTopWidth) + parseFloat(style.paddingTop) + (index + 0.5) * lineHeight,
    };
  }, { name, index });
  await page.mouse.click(where.x, where.y);
}

const shared = serveAndLaunch();

// A fresh page with `content` chosen from an origin-private file; the boxes of choosing answered.
async function chosen(content, { file = 'Talvo.plg', boxes = [] } = {}) {
  const page = await openPage(shared.browser, shared.server.origin);
  const image = makeImage(content);
  await putPrivateFile(page, file, image);
  await choosePrivate(page, file);
  for (const message of boxes) await expectBox(page, message);
  await expectNoBox(page);
  return { page, image, file };
}

describe('start and choosing', () => {
  test('before a plug-in is chosen the ten controls are disabled, the others work', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    for (const name of ['ntrusrtxt', 'usrbut', 'djhtxt', 'gameNameTxt', 'xiangmuBut', 'titleTxt', 'gameNumTxt', 'listNumbut', 'memoBut', 'xiangmuTxt'])
      assert.equal(await box(page, name).isDisabled(), true, `${name} disabled at start`);
    for (const name of ['filebut', 'usrclear', 'shuaxinMainBut', 'memoCleanBut', 'NRtxt'])
      assert.equal(await box(page, name).isDisabled(), false, `${name} enabled at start`);
    assert.equal(await text(page, 'ntrusrtxt'), 'Cheat HotKey List');
    // The memos show their first lines from the start, before anything is done.
    assert.deepEqual(await lines(page, 'NRtxt'), [
      '01 Max MP = Select + →', '02 Max HP = Start + ←', '03 无限能量 = R + X', '04 最大金币 = L + X', '05 最大点数 = Start + ↑',
      '1234567890123456789012345678901234567890', '中文测试中文测试中文测试中文测试中文测试']);
    assert.deepEqual(await lines(page, 'xiangmuTxt'),
      ['01 45678901234567890123456789012345678', '12345678901234567890123456789012345678']);
    await box(page, 'usrclear').click();
    assert.equal(await text(page, 'ntrusrtxt'), '');
    await box(page, 'memoCleanBut').click();
    assert.equal(await text(page, 'NRtxt'), '');
    await box(page, 'NRtxt').click();
    await page.keyboard.type('abc');
    assert.equal(await text(page, 'NRtxt'), 'abc');
    assert.equal(await text(page, 'xianshi'), '当前行1 (当前为0项目 总1行 共1页)');
    await expectNoBox(page);
    await page.context().close();
  });

  test('choosing fills every box from the file, lists the projects and loads project 1', async () => {
    const { page } = await chosen(fiveProjects);
    assert.equal(await text(page, 'ntrusrtxt'), 'old suffix'.padEnd(28));
    assert.equal(await text(page, 'titleTxt'), shown(encodeField('旧标题 old', 26)));
    assert.equal(await text(page, 'gameNumTxt'), '5');
    assert.deepEqual(await lines(page, 'xiangmuTxt'), [1, 2, 3, 4, 5].map((p) => `old name ${p}`.padEnd(38)));
    assert.equal(await text(page, 'djhtxt'), '1');
    assert.equal(await text(page, 'gameNameTxt'), 'old name 1'.padEnd(38));
    const memo = await lines(page, 'NRtxt');
    assert.equal(memo.length, 8);
    assert.deepEqual(memo.map((l) => l.trimEnd()), [...numbered('p1 备忘 ', 5), '', '', '']);
    for (const name of ['ntrusrtxt', 'usrbut', 'djhtxt', 'gameNameTxt', 'xiangmuBut', 'titleTxt', 'gameNumTxt', 'listNumbut', 'memoBut', 'xiangmuTxt'])
      assert.equal(await box(page, name).isDisabled(), false, `${name} enabled once chosen`);
    assert.deepEqual(page.pageErrors, []);
    await page.context().close();
  });

  test('cancelling the open dialog changes nothing', async () => {
    const { page, file, image } = await chosen(fiveProjects);
    const before = await page.evaluate(() => [...document.querySelectorAll('input, textarea')].map((e) => [e.id, e.value, e.disabled]));
    await page.evaluate(() => { window.talvoTestPick = undefined; });
    const picks = await page.evaluate(() => window.talvoTestPicks);
    await box(page, 'filebut').click();
    await page.waitForFunction((n) => window.talvoTestPicks > n, picks);
    await expectNoBox(page);
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('input, textarea')].map((e) => [e.id, e.value, e.disabled])), before);
    assert.ok((await getPrivateFile(page, file)).equals(image));
    await page.context().close();
  });

  test('a count byte over 47 is shown capped after one box; the list shows every name the byte says', async () => {
    const content = { ...fiveProjects, projectCount: 60 };
    const { page, image } = await chosen(content, { boxes: ['项目主菜单最多显示47行数据！'] });
    assert.equal(await text(page, 'gameNumTxt'), '47');
    const list = await lines(page, 'xiangmuTxt');
    assert.equal(list.length, 60);
    // Name 48 lies where project 1's first page begins.
    assert.equal(nameOffset(48), pageOffset(1, 1));
    assert.equal(list[47], shown(image.subarray(nameOffset(48), nameOffset(48) + 38)));
    assert.equal(list[47], 'p1 备忘 01'.padEnd(38 - 2));
    await page.context().close();
  });
});

describe('writes', () => {
  // Each case: steps through the page, the boxes they bring, and the fields they must write.
  const cases = [
    {
      name: 'menu suffix',
      async steps(page) {
        await box(page, 'usrclear').click();
        await box(page, 'ntrusrtxt').click();
        await page.keyboard.type('Cheat 列表 ABC');
        await box(page, 'usrbut').click();
      },
      boxes: [done],
      fields: [[layout.suffixOffset, encodeField('Cheat 列表 ABC', 28)]],
    },
    {
      name: 'empty menu suffix blanks one byte more on each side, without a box',
      async steps(page) {
        await box(page, 'usrclear').click();
        await box(page, 'usrbut').click();
      },
      boxes: [],
      fields: [[layout.suffixOffset - 1, Buffer.alloc(30, 0x20)]],
    },
    {
      name: 'menu title and count',
      async steps(page) {
        await retype(page, 'titleTxt', '新标题 New');
        await retype(page, 'gameNumTxt', '12');
        await box(page, 'listNumbut').click();
      },
      boxes: [done],
      fields: [[layout.titleOffset, encodeField('新标题 New', 26)], [layout.projectCountOffset, [12]]],
    },
    {
      name: 'empty title and count 0',
      async steps(page) {
        await retype(page, 'titleTxt', '');
        await retype(page, 'gameNumTxt', '0');
        await box(page, 'listNumbut').click();
      },
      boxes: [done],
      fields: [[layout.titleOffset - 1, Buffer.alloc(28, 0x20)], [layout.projectCountOffset, [0]]],
    },
    {
      name: 'project name, chosen from the list, and the list shows it',
      async steps(page) {
        await clickLine(page, 'xiangmuTxt', 2);
        await page.waitForFunction(() => document.getElementById('djhtxt').value === '3');
        assert.equal(await text(page, 'gameNameTxt'), 'old name 3'.padEnd(38));
        await retype(page, 'gameNameTxt', '03 塞尔达传说 ABC');
        await box(page, 'xiangmuBut').click();
      },
      boxes: [done],
      fields: [[nameOffset(3), encodeField('03 塞尔达传说 ABC', 38)]],
      async then(page) {
        assert.equal((await lines(page, 'xiangmuTxt'))[2], shown(encodeField('03 塞尔达传说 ABC', 38)));
      },
    },
    {
      name: 'a blank name is refused',
      async steps(page) {
        await retype(page, 'gameNameTxt', '   ');
        await box(page, 'xiangmuBut').click();
      },
      boxes: ['项目名称不能为空！'],
      fields: [],
    },
    {
      name: 'memo of five typed lines is squared off to two pages',
      async steps(page) {
        await clickLine(page, 'xiangmuTxt', 1);
        await page.waitForFunction(() => document.getElementById('djhtxt').value === '2');
        await box(page, 'memoCleanBut').click();
        await box(page, 'NRtxt').click();
        await page.keyboard.type('01 无限金钱 = L + R\n02 ABC\n03 中文\n04 x\n05 五');
        await box(page, 'memoBut').click();
      },
      boxes: [done],
      fields: [
        [pageCountSlotOffset(2), [2]],
        [pageOffset(2, 1), packPage(['01 无限金钱 = L + R', '02 ABC', '03 中文', '04 x'], 0)],
        [pageOffset(2, 2), packPage(['05 五'], 0)],
      ],
      async then(page) {
        assert.deepEqual((await lines(page, 'NRtxt')).map((l) => l.trimEnd()), ['01 无限金钱 = L + R', '02 ABC', '03 中文', '04 x', '05 五', '', '', '']);
      },
    },
    {
      name: 'an empty memo writes page count 0 and no page',
      async steps(page) {
        await box(page, 'memoCleanBut').click();
        await box(page, 'memoBut').click();
      },
      boxes: [done],
      fields: [[pageCountSlotOffset(1), [0]]],
    },
    {
      name: 'an index past 47 raises the count to 47 after its box, and a name write there is refused',
      async steps(page) {
        await retype(page, 'djhtxt', '48');
        await expectBox(page, '项目主菜单最多显示47行数据！');
        assert.equal(await text(page, 'gameNumTxt'), '47');
        await retype(page, 'gameNameTxt', 'stray');
        await box(page, 'xiangmuBut').click();
        await expectBox(page, '当前项目序号只能是1到47！');
        await box(page, 'memoBut').click();
      },
      boxes: ['当前项目序号只能是1到47！'],
      fields: [],
    },
  ];
  for (const c of cases) {
    test(c.name, async () => {
      const { page, image, file } = await chosen(fiveProjects);
      await c.steps(page);
      for (const message of c.boxes) await expectBox(page, message);
      await expectNoBox(page);
      await c.then?.(page);
      const expected = Buffer.from(image);
      for (const [offset, bytes] of c.fields) put(expected, offset, bytes);
      const written = await getPrivateFile(page, file);
      assert.equal(written.length, expected.length);
      assert.ok(written.equals(expected), `whole file as expected (first difference at ${written.findIndex((b, i) => b !== expected[i])})`);
      assert.deepEqual(page.pageErrors, []);
      await page.context().close();
    });
  }
});

describe('limits and the list', () => {
  test('typing 50 into the count shows one box and leaves 47', async () => {
    const { page } = await chosen(fiveProjects);
    await box(page, 'gameNumTxt').click();  // a click selects all, so typing replaces it
    await page.keyboard.type('5');
    await expectNoBox(page);
    await page.keyboard.type('0');
    await expectBox(page, '项目主菜单最多显示47行数据！');
    await expectNoBox(page);
    assert.equal(await text(page, 'gameNumTxt'), '47');
    await page.context().close();
  });

  test('400 lines put into the memo leave the first 396, and writing them writes 99 pages', async () => {
    const { page, image, file } = await chosen(fiveProjects);
    await box(page, 'memoCleanBut').click();
    await box(page, 'NRtxt').click();
    const many = numbered('第', 400).map((l) => `${l} 行 memo line`);
    await page.keyboard.insertText(many.join('\n'));
    const messages = await drainBoxes(page);
    assert.ok(messages.length >= 1 && messages.length <= 4, `one box per line too many, or one: ${messages.length}`);
    for (const m of messages) assert.equal(m.text, '总行数不能超过396行！');
    assert.deepEqual(await lines(page, 'NRtxt'), many.slice(0, 396));
    await box(page, 'memoBut').click();
    await expectBox(page, done);
    await expectNoBox(page);
    const expected = Buffer.from(image);
    put(expected, pageCountSlotOffset(1), [99]);
    for (let b = 1; b <= 99; ++b) put(expected, pageOffset(1, b), packPage(many, (b - 1) * 4));
    assert.ok((await getPrivateFile(page, file)).equals(expected));
    await page.context().close();
  });

  test('with 396 lines a character typed on a new last line brings one box and goes again', async () => {
    const { page } = await chosen(fiveProjects);
    await box(page, 'memoCleanBut').click();
    await box(page, 'NRtxt').click();
    const full = numbered('line ', 396);
    await page.keyboard.insertText(full.join('\n'));
    await expectNoBox(page);
    await page.keyboard.press('Control+End');
    await page.keyboard.press('Enter');
    await expectNoBox(page);
    await page.keyboard.type('x');
    await expectBox(page, '总行数不能超过396行！');
    await expectNoBox(page);
    assert.deepEqual(await lines(page, 'NRtxt'), full);
    await page.context().close();
  });

  test('the position line follows the caret', async () => {
    const { page } = await chosen(fiveProjects);
    await clickLine(page, 'NRtxt', 2);
    assert.equal(await text(page, 'xianshi'), '当前行3 (当前为1项目 总8行 共1页)');
    await page.context().close();
  });

  test('clicking the empty line after the last project takes the next slot into use', async () => {
    const { page } = await chosen({ ...fiveProjects, projectCount: 3 });
    assert.equal((await lines(page, 'xiangmuTxt')).length, 3);
    await clickLine(page, 'xiangmuTxt', 3);
    await page.waitForFunction(() => document.getElementById('djhtxt').value === '4');
    await expectNoBox(page);
    assert.equal(await text(page, 'gameNumTxt'), '4');
    assert.equal(await text(page, 'gameNameTxt'), 'old name 4'.padEnd(38));
    assert.equal((await lines(page, 'NRtxt')).length, 20);
    await page.context().close();
  });

  test('typing an index loads that project; refresh lists as many names as the count box says', async () => {
    const { page } = await chosen(fiveProjects);
    await box(page, 'djhtxt').click();
    await page.keyboard.type('4');
    await page.waitForFunction(() => document.getElementById('gameNameTxt').value.startsWith('old name 4'));
    assert.equal((await lines(page, 'NRtxt')).length, 20);
    await retype(page, 'gameNumTxt', '2');
    await box(page, 'shuaxinMainBut').click();
    await page.waitForFunction(() => document.getElementById('xiangmuTxt').value.split('\n').filter(Boolean).length === 2);
    await expectNoBox(page);
    assert.deepEqual(await lines(page, 'xiangmuTxt'), ['old name 1'.padEnd(38), 'old name 2'.padEnd(38)]);
    await page.context().close();
  });
});

describe('download mode', () => {
  test('a browser that cannot write in place edits a copy, says so, and downloads the edited plug-in', async () => {
    const page = await openPage(shared.browser, shared.server.origin, { query: '?mode=download', overridePicker: false });
    assert.match(await page.locator('#mode').textContent(), /^下载模式/);
    const image = makeImage(fiveProjects);
    const chooser = page.waitForEvent('filechooser');
    await box(page, 'filebut').click();
    await (await chooser).setFiles({ name: 'Talvo.plg', mimeType: 'application/octet-stream', buffer: image });
    await page.waitForFunction(() => document.getElementById('filetxt').value.includes('Talvo.plg'));
    await expectNoBox(page);
    assert.equal(await text(page, 'gameNameTxt'), 'old name 1'.padEnd(38));

    await box(page, 'usrclear').click();
    await box(page, 'ntrusrtxt').click();
    await page.keyboard.type('ABC');
    await box(page, 'usrbut').click();
    await expectBox(page, '已写入浏览器中的插件副本，存储卡上的插件还没有改动。\n请点“下载修改后的插件”，再用下载的文件替换存储卡上的Talvo.plg（浏览器可能在下载的文件名后加了编号，替换时请改回Talvo.plg）。');
    await expectNoBox(page);

    const download = page.waitForEvent('download');
    await page.locator('#downloadPlugin').click();
    const saved = await (await download).createReadStream();
    const chunks = [];
    for await (const chunk of saved) chunks.push(chunk);
    const expected = Buffer.from(image);
    put(expected, layout.suffixOffset, encodeField('ABC', 28));
    assert.equal((await download).suggestedFilename(), 'Talvo.plg');
    assert.ok(Buffer.concat(chunks).equals(expected));
    await page.context().close();
  });
});

describe('keys, input and failures', () => {
  test('a box takes typing up to its byte limit; the memo wraps a line at 40 bytes', async () => {
    const { page } = await chosen(fiveProjects);
    await box(page, 'usrclear').click();
    await box(page, 'ntrusrtxt').click();
    await page.keyboard.type('金手指热键列表金手指热键列表金手指');  // 34 bytes typed into 28
    assert.equal(await text(page, 'ntrusrtxt'), '金手指热键列表金手指热键列表');
    await box(page, 'memoCleanBut').click();
    await box(page, 'NRtxt').click();
    await page.keyboard.type('a'.repeat(45));
    assert.deepEqual(await lines(page, 'NRtxt'), ['a'.repeat(40), 'a'.repeat(5)]);
    await expectNoBox(page);
    await page.context().close();
  });

  test('a paste or a drop into a line box takes the first line, up to the byte limit', async () => {
    const { page } = await chosen(fiveProjects);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write'], { origin: shared.server.origin });
    const paste = async (value) => {
      await page.evaluate((value) => navigator.clipboard.writeText(value), value);
      await box(page, 'ntrusrtxt').click();
      await page.keyboard.press('Control+V');
    };
    const drop = (value) => dropText(page, 'ntrusrtxt', value);
    for (const [name, putIn] of [['paste', paste], ['drop', drop]]) {
      for (const [value, kept] of [['ab\r\ncd', 'ab'], ['ab\ncd', 'ab'], ['x'.repeat(40), 'x'.repeat(28)], ['金手指\r\n热键', '金手指']]) {
        await box(page, 'usrclear').click();
        await putIn(value);
        assert.equal(await text(page, 'ntrusrtxt'), kept, `${name} of ${JSON.stringify(value)}`);
      }
    }
    await expectNoBox(page);
    await page.context().close();
  });

  test('Alt and a button\'s letter clicks it; About shows its five lines', async () => {
    const { page, image, file } = await chosen(fiveProjects);
    await box(page, 'usrclear').click();
    await box(page, 'ntrusrtxt').click();
    await page.keyboard.type('XYZ');
    await page.keyboard.press('Alt+U');
    await expectBox(page, done);
    const expected = Buffer.from(image);
    put(expected, layout.suffixOffset, encodeField('XYZ', 28));
    assert.ok((await getPrivateFile(page, file)).equals(expected));
    await page.keyboard.press('Alt+A');
    await expectBox(page, 'Talvo 配置工具 v1.2\n\n用途：配置并生成自定义的Talvo插件。\n\nTalvo插件可以在NTR CFW下使用，弹出式备忘录功能。\n\n作者：Morvane\n\n2015.06.24');
    await expectNoBox(page);
    await page.context().close();
  });

  test('a write to a file that has gone shows the error and no done box', async () => {
    const { page } = await chosen(fiveProjects);
    await page.evaluate(async () => (await navigator.storage.getDirectory()).removeEntry('Talvo.plg'));
    await box(page, 'usrbut').click();
    const shown = await answerBox(page);
    assert.deepEqual([shown.kind, shown.caption, shown.text], ['error', caption, 'File not found.']);
    await expectNoBox(page);
    await page.context().close();
  });
});
