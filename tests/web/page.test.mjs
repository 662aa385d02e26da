// The web page in the distribution's Chromium, headless, on SwiftShader's WebGL 2: the page
// loads with a WebGL 2 context, prints the start-up text into its console area, follows keys,
// the address's query and the panel as the desktop program does, with the floor checked against
// the lighting model's values (web_floor_reference), and has the screen's pixels at a device
// pixel ratio of 2. The pixel probe, from the query and from a Control click (at either ratio),
// reports the model's values on the floor and, in Gouraud mode, a blend of three vertices. A
// state the program refuses, from the address or the panel, is said in the page with the
// desktop's message, and the scene goes on; downloads are named by what they hold; the server
// answers a malformed request with 400 and goes on. Every wait is for a condition, with a
// deadline.
//
// PHONG_WEB_PAGE: the built page's folder; PHONG_FLOOR_REFERENCE: the reference program;
// PHONG_DEMO: the desktop program, run on the display the tests have, for pictures to compare.

import {test, describe, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, execFileSync} from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import zlib from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');

const pageFolder = process.env.PHONG_WEB_PAGE;
const floorReference = process.env.PHONG_FLOOR_REFERENCE;
const desktopProgram = process.env.PHONG_DEMO;
// Generous: the machine may be busy, and SwiftShader draws on the processor.
const kDeadline = 90000;
const kTolerance = 2;  // per channel, out of 255, as on the desktop

function chromiumOnPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on PATH');
}

async function startServer(folder = pageFolder) {
  const server = spawn(process.execPath, [path.join(here, '../../web/serve.js'), folder, '0'],
                       {stdio: ['ignore', 'pipe', 'inherit']});
  const address = await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`the server ended with ${code}`)));
    server.stdout.once('data', (line) => resolve(String(line).trim()));
  });
  return {server, address};
}

async function launch(scale) {
  const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (scale) args.push(`--force-device-scale-factor=${scale}`);
  // The window's own size and scale: a viewport set by the driver would override the scale.
  args.push('--window-size=1500,1000');
  return puppeteer.launch({executablePath: chromiumOnPath(), headless: true, args,
                           defaultViewport: null});
}

// The address of the page with a query: of the desktop's window size, 800 by 600, unless the
// query names a size, a state or a link, or `sized` is false, where the canvas follows the room
// the page gives it.
function at(address, query = '', sized = true) {
  if (!sized || /^[^#]*[?&](size|state)=/.test(query) || query.includes('#')) return address + query;
  return address + (query === '' ? '?' : query + '&') + 'size=800x600';
}

// The page's main loop draws a frame at each of the browser's animation frames, and the software
// renderer draws each in full. The tests count frames, never time, so a page's frames are paced
// at this many milliseconds: the same pictures for a sixth of the frames.
const kFrameInterval = 100;

// A new page of the browser or of one of its contexts, its animation frames paced: a callback
// runs at the first animation frame at least the interval after the last frame that ran
// callbacks, or at that same frame. Its number cancels it as the browser's own would.
async function newPacedPage(target) {
  const page = await target.newPage();
  await page.evaluateOnNewDocument((interval) => {
    const request = window.requestAnimationFrame.bind(window);
    const cancel = window.cancelAnimationFrame.bind(window);
    const waiting = new Map();  // a number given out -> the browser's request now behind it
    let given = 0;
    let last = -Infinity;
    window.requestAnimationFrame = (callback) => {
      const number = ++given;
      const paced = (time) => {
        if (time === last || time - last >= interval - 1) {
          waiting.delete(number);
          last = time;
          callback(time);
        } else {
          waiting.set(number, request(paced));
        }
      };
      waiting.set(number, request(paced));
      return number;
    };
    window.cancelAnimationFrame = (number) => {
      if (waiting.has(number)) cancel(waiting.get(number));
      waiting.delete(number);
    };
  }, kFrameInterval);
  return page;
}

async function open(browser, address, query = '', sized = true) {
  const page = await newPacedPage(browser);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.pageErrors = errors;
  await page.goto(at(address, query, sized));
  await page.waitForFunction(() => window.Phong && (Phong.frames > 0 || Phong.ended !== null),
                             {timeout: kDeadline});
  return page;
}

async function framesLater(page, count) {
  const now = await page.evaluate(() => Phong.frames);
  await page.waitForFunction((until) => Phong.frames >= until, {timeout: kDeadline},
                             now + count);
}

// The picture of the next frame, rows from the top; with sceneOnly, without the panel's windows.
async function capture(page, sceneOnly = false) {
  const picture = await page.evaluate(async (sceneOnly) => {
    const shot = await Phong.capture(sceneOnly);
    let text = '';
    for (let at = 0; at < shot.rgb.length; at += 0x8000) {
      text += String.fromCharCode.apply(null, shot.rgb.subarray(at, at + 0x8000));
    }
    return {width: shot.width, height: shot.height, rgb: btoa(text)};
  }, sceneOnly);
  return asPicture(picture.width, picture.height, Buffer.from(picture.rgb, 'base64'));
}

function asPicture(width, height, rgb) {
  const picture = {width, height, rgb};
  picture.at = (x, y) => {
    const i = (y * picture.width + x) * 3;
    return [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
  };
  return picture;
}

function referenceFloor(width, height, switches = '') {
  const text = execFileSync(floorReference, [String(width), String(height), switches]).toString();
  return text.trim().split('\n').map((line) => {
    const [x, y, r, g, b] = line.split(' ').map(Number);
    return {x, y, colour: [r, g, b]};
  });
}

function assertFloorMatches(picture, switches, state) {
  const samples = referenceFloor(picture.width, picture.height, switches);
  assert.ok(samples.length > 0);
  for (const {x, y, colour} of samples) {
    const drawn = picture.at(x, y);
    for (let c = 0; c < 3; ++c) {
      assert.ok(Math.abs(drawn[c] - colour[c]) <= kTolerance,
                `${state}: pixel (${x}, ${y}) is ${drawn}, the model says ${colour}`);
    }
  }
}

// Pixels that differ between two pictures of one size, where `counted(x, y)` says so.
function differingPixels(a, b, counted = () => true) {
  let count = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      if (!counted(x, y)) continue;
      const i = (y * a.width + x) * 3;
      if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
        ++count;
      }
    }
  }
  return count;
}

// Where the error view appears in a window of the size given, without the panel.
function errorViewPlace(width, height) {
  const text = execFileSync(floorReference, ['--error-view', String(width), String(height)]);
  const [x, y, w, h] = text.toString().trim().split(' ').map(Number);
  return (px, py) => px >= x && px < x + w && py >= y && py < y + h;
}

// Puts the text into the page's editor as one edit.
async function edit(page, text) {
  await page.evaluate((value) => Phong.editShader(value), text);
}

// A page whose animation is held still, with its picture and the text of its shader file, for
// edits of the file.
async function pageForShaderEdits(served) {
  const page = await open(served.browser, served.address, '?keys=wpr');
  await framesLater(page, 2);
  return {page, good: await capture(page),
          original: await page.evaluate(() => Phong.shaderText())};
}

// Puts the file's good text back: the shaders are reloaded and the good picture comes back,
// with no page error on the way; then closes the page.
async function editBackToGood(page, original, good) {
  await edit(page, original);
  await consoleShows(page, /Reloaded the shaders from Lumora\.glsl\./);
  await framesLater(page, 2);
  assert.equal(differingPixels(good, await capture(page)), 0);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
}

async function consoleShows(page, pattern) {
  await page.waitForFunction((source) =>
    new RegExp(source).test(document.getElementById('console').textContent),
  {timeout: kDeadline}, pattern.source);
}

async function consoleText(page) {
  return page.evaluate(() => document.getElementById('console').textContent);
}

async function press(page, key, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
}

// The server and a browser at the scale given, started before the block's tests and ended
// after them; the tests read `address` and `browser` from what it returns. The server serves
// the page's folder, or the folder that `prepare()` fills and returns (`folder`, removed after).
function servedPage(scale, prepare) {
  const served = {};
  before(async () => {
    const folder = prepare ? prepare() : null;
    const {server, address} = await startServer(folder ?? pageFolder);
    Object.assign(served, {server, address, folder, browser: await launch(scale)});
  });
  after(async () => {
    await served.browser?.close();
    served.server?.kill();
    if (served.folder) fs.rmSync(served.folder, {recursive: true, force: true});
  });
  return served;
}

describe('the page at a device pixel ratio of 1', () => {
  const served = servedPage();

  test('has a WebGL 2 context and shows the start-up text in its console area', async () => {
    const page = await open(served.browser, served.address);
    const text = await consoleText(page);
    assert.match(text, /^Renderer: .+\nOpenGL version supported OpenGL ES 3\.0 \(WebGL 2\.0/);
    assert.match(text, /\n------------------------------\nPress 'r' or 'R' \(Run\)/);
    assert.match(text, /\(Halfway\)\.\nPress ESCAPE to exit\.\nF1 shows the control panel and F5 reloads the shaders;[^\n]* The shaders are read from [^\n]*Lumora\.glsl\.\n$/);
    assert.equal(await page.$$eval('#console .error', (lines) => lines.length), 0);
    const canvas = await page.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth]);
    assert.deepEqual(canvas, [800, 600, 800]);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('keys change the picture as on the desktop, the floor as the lighting model says',
       async () => {
    const page = await open(served.browser, served.address);
    await page.focus('#canvas');
    let previous = await capture(page);
    // Each step presses a key (Shift with an upper-case one) on top of the ones before; the
    // floor then follows the model with the switches of all the steps so far.
    const steps = [
      {keys: ['w', 'p'], switches: ''},
      {keys: ['v'], switches: 'v'},
      {keys: ['H'], switches: 'vH'},
      {keys: ['d'], switches: 'vHd'},
      {keys: ['s'], switches: 'vHds'},
    ];
    for (const step of steps) {
      for (const key of step.keys) {
        await press(page, key.toLowerCase(), key !== key.toLowerCase());
      }
      await framesLater(page, 2);
      const picture = await capture(page);
      assert.ok(differingPixels(previous, picture) > 0, `${step.keys} changes the picture`);
      assertFloorMatches(picture, step.switches, `after ${step.keys}`);
      previous = picture;
    }
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('the query of the address is the command line', async () => {
    const cases = [
      {query: '?keys=wp', floor: {width: 800, height: 600, switches: ''}},
      {query: '?keys=wpv&size=640x480', floor: {width: 640, height: 480, switches: 'v'}},
      {query: '?keys=wp&frames=3', ended: 0},
      {query: '?frames=0', ended: 2, error: /frames/},
      {query: '?no-such-option', ended: 2, error: /no-such-option/},
    ];
    for (const c of cases) {
      const page = await open(served.browser, served.address, c.query);
      if (c.floor) {
        const size = await page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
        assert.deepEqual(size, [c.floor.width, c.floor.height], c.query);
        assertFloorMatches(await capture(page), c.floor.switches, c.query);
      } else {
        await page.waitForFunction(() => Phong.ended !== null, {timeout: kDeadline});
        assert.equal(await page.evaluate(() => Phong.ended), c.ended, c.query);
        const errors = await page.$$eval('#console .error', (lines) =>
          lines.map((line) => line.textContent).join(''));
        if (c.error) {
          assert.match(errors, c.error, c.query);
        } else {
          assert.match(errors, /^$/, c.query);
        }
      }
      await page.close();
    }
  });

  test('a click on the panel does what its key does', async () => {
    // The animation held still (r), so that only the switch changes the picture.
    const page = await open(served.browser, served.address, '?keys=wpr');
    await page.focus('#canvas');
    await press(page, 'F1');
    await framesLater(page, 3);
    const phong = await capture(page);
    // The check box "Phong shading", the first row of switches, at the panel's size 1.
    const [x, y] = execFileSync(floorReference, ['--panel-switch', '0']).toString().trim()
      .split(' ').map(Number);
    const box = await page.$eval('#canvas', (canvas, at) => {
      const rect = canvas.getBoundingClientRect();
      return {x: rect.left + at[0], y: rect.top + at[1]};
    }, [x, y]);
    await page.mouse.click(box.x, box.y);
    await framesLater(page, 3);
    // Then away from the panel, so that no tooltip of the check box stays in the picture.
    await page.mouse.move(box.x + 600, box.y - 80);
    await framesLater(page, 3);
    const gouraud = await capture(page);
    // Right of the panel the scene is lit per vertex now; the p key brings the Phong picture back.
    const rightOfPanel = (x) => x >= 400;
    assert.ok(differingPixels(phong, gouraud, rightOfPanel) > 100, 'the click switched to Gouraud');
    await press(page, 'p');
    await framesLater(page, 3);
    assert.equal(differingPixels(phong, await capture(page), rightOfPanel), 0);
    await page.close();
  });

  test('a broken edit of the shader file shows the error view over the last good picture, ' +
       'and a good edit brings the picture back', async () => {
    const {page, good, original} = await pageForShaderEdits(served);
    const lines = original.split('\n');
    const block = lines.findIndex((line) => line.startsWith('#beginglsl codeblock calcPhongLighting'));
    assert.ok(block >= 0);
    lines.splice(block + 1, 0, 'this is not glsl;');
    await edit(page, lines.join('\n'));
    await consoleShows(page, /Lumora\.glsl was not reloaded; the previous shaders stay in use/);
    // The fault is named at its line in the file (line numbers from 1).
    assert.match(await consoleText(page), new RegExp(`Lumora\\.glsl:${block + 2}: `));
    await framesLater(page, 2);
    const refused = await capture(page);
    const inView = errorViewPlace(refused.width, refused.height);
    assert.ok(differingPixels(good, refused, inView) > 1000, 'the error view is shown');
    assert.equal(differingPixels(good, refused, (x, y) => !inView(x, y)), 0,
                 'the picture around the view stays');

    await editBackToGood(page, original, good);
  });

  test('a shader file the reader refuses is named at its line as on the desktop, and the ' +
       'scene goes on with the previous shaders', async () => {
    const {page, good, original} = await pageForShaderEdits(served);
    const cases = [
      {text: '', says: /File contained no #beginglsl line!\n +Error on line 1 of Lumora\.glsl\./,
       markedLine: 1},
      // Marked where the block opens.
      {text: original + '#beginglsl codeblock unended\n',
       says: /missing #endglsl\.\n +Error on line \d+ of Lumora\.glsl\./,
       markedLine: original.split('\n').length},
      {text: original + original, says: /Duplicated shader code block name/},
    ];
    for (const c of cases) {
      await page.evaluate(() => document.getElementById('console').replaceChildren());
      await edit(page, c.text);
      await consoleShows(page, /Lumora\.glsl was not reloaded; the previous shaders stay in use/);
      assert.match(await consoleText(page), c.says);
      // The editor marks the reader's fault, at the line that holds it where the case says.
      await page.waitForFunction((at) => Phong.shaderMarks().some((m) => m.severity === 'error' &&
                                                                   (at === 0 || m.line === at)),
                                 {timeout: kDeadline}, c.markedLine ?? 0);
      await framesLater(page, 2);
      assert.equal(await page.evaluate(() => Phong.ended), null);
    }
    await editBackToGood(page, original, good);
  });
});

describe('the page at a device pixel ratio of 2', () => {
  const served = servedPage(2);

  test('the canvas has twice the pixels and the floor follows the model there', async () => {
    const page = await open(served.browser, served.address, '?keys=wp');
    const canvas = await page.$eval('#canvas', (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
    assert.deepEqual(canvas, [1600, 1200, 800, 600]);
    const picture = await capture(page);
    assert.deepEqual([picture.width, picture.height], [1600, 1200]);
    assertFloorMatches(picture, '', 'filled, Phong, at twice the pixels');
    await page.close();
  });
});

// The probe's reports in a text, in order: the pixel, what covers it, the eye-space point, the
// drawn and computed colours (0 to 1) and, in Gouraud mode, the vertices with their colours and
// weights.
function probeReports(text) {
  const numbers = (list) => list.split(', ').map(Number);
  const reports = [];
  for (const line of text.split('\n')) {
    let m = /^probe (\d+),(\d+): ([^,]+),/.exec(line);
    if (m) {
      reports.push({x: Number(m[1]), y: Number(m[2]), object: m[3], vertices: []});
      continue;
    }
    const report = reports.at(-1);
    if (!report) continue;
    if ((m = /^ {2}P eye position +\((.+)\)$/.exec(line))) {
      report.P = numbers(m[1]);
    } else if ((m = /^ {4}P +\((.+)\)$/.exec(line))) {
      report.vertices.push({P: numbers(m[1])});
    } else if ((m = /^ {4}colour +\((.+)\)$/.exec(line))) {
      report.vertices.at(-1).colour = numbers(m[1]);
    } else if ((m = /^ {4}weight +(\S+)$/.exec(line))) {
      report.vertices.at(-1).weight = Number(m[1]);
    } else if ((m = /^probe \d+,\d+ drawn (\S+) (\S+) (\S+) computed (\S+) (\S+) (\S+)$/.exec(line))) {
      report.drawn = m.slice(1, 4).map(Number);
      report.computed = m.slice(4, 7).map(Number);
    }
  }
  return reports;
}

// The report's computed colour is the model's at the pixel (the reference rounds to 8 bits),
// and the colour drawn there is within the tolerance of it.
function assertProbeIsTheModel(report, sample, what) {
  assert.equal(report.object, 'floor grid', what);
  assert.deepEqual([report.x, report.y], [sample.x, sample.y], what);
  for (let c = 0; c < 3; ++c) {
    assert.ok(Math.abs(report.computed[c] * 255 - sample.colour[c]) <= 1,
              `${what}: computed ${report.computed}, the model says ${sample.colour}`);
    assert.ok(Math.abs(Math.round(report.drawn[c] * 255) - sample.colour[c]) <= kTolerance,
              `${what}: drawn ${report.drawn}, the model says ${sample.colour}`);
  }
}

async function probedRun(browser, address, query) {
  const page = await open(browser, address, query);
  await page.waitForFunction(() => Phong.ended !== null, {timeout: kDeadline});
  assert.equal(await page.evaluate(() => Phong.ended), 0, query);
  assert.equal(await page.$$eval('#console .error', (lines) => lines.length), 0, query);
  const text = await consoleText(page);
  const reports = probeReports(text);
  // The page runs the shader's own code for the probe (WebGL 2's transform feedback), and the
  // shipped file's values are the textbook's.
  const hits = text.split('\n').filter((line) => /^probe \d+,\d+: (?!nothing)/.test(line));
  const agreeing = text.match(/the values are the running shader's; the textbook's where they differ \(\*\):\n  \(none: the shader and the textbook agree here\)\ntextbook \d+,\d+ /g) || [];
  assert.equal(agreeing.length, hits.length, text);
  await page.close();
  return reports;
}

// A 1200 by 600 window, wide enough for floor pixels to show right of the panel: a Control
// click at one of them (the pointer in the page's units, the pixel in the backing store's at the
// scale given) probes nothing without the panel and, with it, reports the model's values.
async function assertControlClickProbes(served, scale) {
  const page = await open(served.browser, served.address, '?keys=wpr&size=1200x600');
  // The sample farthest right whose pixel has a point of the page's units.
  const sample = referenceFloor(1200 * scale, 600 * scale)
    .filter(({x, y}) => x % scale === 0 && y % scale === 0)
    .reduce((a, b) => (b.x > a.x ? b : a));
  const at = await page.$eval('#canvas', (canvas, point) => {
    const rect = canvas.getBoundingClientRect();
    return {x: rect.left + point.x, y: rect.top + point.y};
  }, {x: sample.x / scale, y: sample.y / scale});
  const controlClick = async () => {
    await page.mouse.move(at.x, at.y);
    await page.keyboard.down('Control');
    await page.mouse.click(at.x, at.y);
    await page.keyboard.up('Control');
  };
  await page.focus('#canvas');
  // Without the panel it is a click, which probes nothing.
  await controlClick();
  await framesLater(page, 3);
  assert.equal(await page.evaluate(() => Phong.probeReport), null);

  await press(page, 'F1');
  await framesLater(page, 2);
  await controlClick();
  await page.waitForFunction(() => Phong.probeReport !== null, {timeout: kDeadline});
  const reports = probeReports(await page.evaluate(() => Phong.probeReport));
  assert.equal(reports.length, 1);
  assertProbeIsTheModel(reports[0], sample, `Control click at a scale of ${scale}`);
  assert.deepEqual(page.pageErrors, []);
  await page.close();
}

describe('the pixel probe in the page', () => {
  const served = servedPage();

  test('the probe query reports the lighting model\'s values on the floor in Phong fill',
       async () => {
    for (const state of [{keys: 'wpr', switches: ''}, {keys: 'wprvHd', switches: 'vHd'}]) {
      const samples = referenceFloor(800, 600, state.switches);
      const query = `?keys=${state.keys}&frames=3&` +
          samples.map(({x, y}) => `probe=${x},${y}`).join('&');
      const reports = await probedRun(served.browser, served.address, query);
      assert.equal(reports.length, samples.length, query);
      samples.forEach((sample, i) => assertProbeIsTheModel(reports[i], sample, state.keys));
    }
  });

  test('in Gouraud mode the probe reports three vertices whose weights sum to 1 and blend ' +
       'them into the colour drawn', async () => {
    const samples = referenceFloor(800, 600);
    const query = '?keys=wr&frames=3&' + samples.map(({x, y}) => `probe=${x},${y}`).join('&');
    const reports = await probedRun(served.browser, served.address, query);
    assert.equal(reports.length, samples.length);
    for (const report of reports) {
      const where = `pixel ${report.x},${report.y}`;
      assert.equal(report.object, 'floor grid', where);
      assert.equal(report.vertices.length, 3, where);
      let total = 0;
      const point = [0, 0, 0];
      const colour = [0, 0, 0];
      for (const vertex of report.vertices) {
        assert.ok(vertex.weight >= 0 && vertex.weight <= 1, `${where}: weight ${vertex.weight}`);
        total += vertex.weight;
        for (let c = 0; c < 3; ++c) {
          point[c] += vertex.weight * vertex.P[c];
          colour[c] += vertex.weight * vertex.colour[c];
        }
      }
      // Each printed value is rounded to four decimals, by up to 5e-5: a weight's rounding
      // counts as much as the vertex is far from the eye.
      const rounding = 5e-5;
      assert.ok(Math.abs(total - 1) <= 3 * rounding, `${where}: the weights sum to ${total}`);
      for (let c = 0; c < 3; ++c) {
        const far = report.vertices.reduce((sum, vertex) => sum + Math.abs(vertex.P[c]), 0);
        assert.ok(Math.abs(point[c] - report.P[c]) <= rounding * (far + 2) + 1e-4,
                  `${where}: the vertices blend to ${point}, the point is ${report.P}`);
        assert.ok(Math.abs(colour[c] - report.computed[c]) <= 1e-3,
                  `${where}: the colours blend to ${colour}, computed is ${report.computed}`);
        assert.ok(Math.abs(report.drawn[c] - report.computed[c]) <= kTolerance / 255 + 1e-4,
                  `${where}: drawn ${report.drawn}, computed ${report.computed}`);
      }
    }
  });

  test('Control and a click on the scene with the panel shown probes that pixel', async () => {
    await assertControlClickProbes(served, 1);
  });
});

describe('the pixel probe in the page at a device pixel ratio of 2', () => {
  const served = servedPage(2);

  test('a Control click probes the pixel of the canvas\'s backing store under the pointer',
       async () => {
    await assertControlClickProbes(served, 2);
  });
});

// Waits, with the deadline, until `condition()` holds; it is asked again every 50 ms.
async function until(condition, what) {
  const end = Date.now() + kDeadline;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`no ${what} within ${kDeadline} ms`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// Folders the tests make, removed when the file's tests end, also after a failed test.
const madeFolders = [];
after(() => {
  for (const folder of madeFolders) fs.rmSync(folder, {recursive: true, force: true});
});
function madeFolder(prefix) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  madeFolders.push(folder);
  return folder;
}

// A new page in a browser context of its own, whose downloads go into a fresh folder;
// `page.done()` closes both and removes the folder.
async function pageWithDownloads(browser) {
  const folder = madeFolder('phong-web-downloads-');
  const context = await browser.createBrowserContext(
    {downloadBehavior: {policy: 'allow', downloadPath: folder}});
  const page = await newPacedPage(context);
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  page.downloads = folder;
  page.done = async () => {
    await context.close();
    fs.rmSync(folder, {recursive: true, force: true});
  };
  return page;
}

// The bytes of a download once it is whole.
async function downloaded(folder, name) {
  const file = path.join(folder, name);
  await until(() => fs.existsSync(file) && !fs.readdirSync(folder).some((n) => n.endsWith('.crdownload')),
              `download ${name}`);
  return fs.readFileSync(file);
}

// A PNG decoded by the browser, without colour conversion, as a picture with rows from the top.
async function decodedPng(page, bytes) {
  const decoded = await page.evaluate(async (base64) => {
    const data = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([data], {type: 'image/png'}),
                                           {colorSpaceConversion: 'none', premultiplyAlpha: 'none'});
    const scratch = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = scratch.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let text = '';
    for (let i = 0; i < rgba.length; i += 4) text += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
    return {width: bitmap.width, height: bitmap.height, rgb: btoa(text)};
  }, bytes.toString('base64'));
  return asPicture(decoded.width, decoded.height, Buffer.from(decoded.rgb, 'base64'));
}

// Pixels of two pictures of one size with a channel apart by more than the tolerance.
function pixelsApart(a, b, counted = () => true) {
  let count = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    const pixel = i / 3;
    if (!counted(pixel % a.width, Math.floor(pixel / a.width))) continue;
    if (Math.abs(a.rgb[i] - b.rgb[i]) > kTolerance || Math.abs(a.rgb[i + 1] - b.rgb[i + 1]) > kTolerance ||
        Math.abs(a.rgb[i + 2] - b.rgb[i + 2]) > kTolerance) {
      ++count;
    }
  }
  return count;
}

function litPixels(picture) {
  let count = 0;
  for (let i = 0; i < picture.rgb.length; i += 3) {
    if (picture.rgb[i] + picture.rgb[i + 1] + picture.rgb[i + 2] > 0) ++count;
  }
  return count;
}

// The desktop program's screenshot after `frames` frames of these options, in its build folder
// (where it finds the shader file), with `files` written beside it first.
function desktopScreenshot(options, folder) {
  const file = path.join(folder, `desktop-${Date.now()}-${Math.random()}.png`);
  execFileSync(desktopProgram, [...options, '--screenshot', file],
               {cwd: path.dirname(desktopProgram), timeout: kDeadline, stdio: ['ignore', 'ignore', 'inherit']});
  return fs.readFileSync(file);
}

// The query for the page that gives the desktop's options (each option's value as it is).
function queryOf(options) {
  const query = new URLSearchParams();
  for (let i = 0; i < options.length; ++i) {
    const name = options[i].replace(/^--/, '');
    const value = i + 1 < options.length && !options[i + 1].startsWith('--') ? options[++i] : '';
    query.append(name, value);
  }
  return '?' + query.toString().replace(/=(&|$)/g, '$1');
}

// Shows the panel with its state row (the switches folded, the steps open); returns where the
// canvas is, the points of the row's save and load buttons, and a click at such a point with
// the frames that show the pointer over it and take the click.
async function openPanelStateRow(page) {
  const origin = await page.$eval('#canvas', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return {x: rect.left, y: rect.top};
  });
  const [switches, steps, save, load] = execFileSync(floorReference, ['--panel-state-row'])
    .toString().trim().split('\n').map((line) => line.split(' ').map(Number));
  const clickAt = async ([x, y]) => {
    await page.mouse.move(origin.x + x, origin.y + y);
    await framesLater(page, 2);
    await page.mouse.click(origin.x + x, origin.y + y);
    await framesLater(page, 2);
  };
  await page.focus('#canvas');
  await press(page, 'F1');
  await framesLater(page, 2);
  for (const point of [switches, steps]) await clickAt(point);
  return {origin, save, load, clickAt};
}

async function consoleErrors(page) {
  return page.$$eval('#console .error', (lines) => lines.map((line) => line.textContent).join(''));
}

describe('the page against the desktop program, its downloads and its mouse', () => {
  // The page, with state files served beside it.
  const served = servedPage(undefined, () => {
    const folder = madeFolder('phong-web-page-');
    for (const name of fs.readdirSync(pageFolder).filter((n) => !n.endsWith('.toml'))) {
      fs.copyFileSync(path.join(pageFolder, name), path.join(folder, name));
    }
    fs.copyFileSync(path.join(here, '../../docs/gallery/rw_Mx36_Rightx35_Upx20.toml'),
                    path.join(folder, 'moved.toml'));
    // The project's model, and models with files that are missing or outside the page's folder.
    for (const name of ['vase.obj', 'vase.mtl', 'vase.png']) {
      fs.copyFileSync(path.join(here, '../../models', name), path.join(folder, name));
    }
    const triangle = 'v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl a\nf 1 2 3\n';
    fs.writeFileSync(path.join(folder, 'lost.obj'), 'mtllib lost.mtl ../vase.mtl\n' + triangle);
    fs.mkdirSync(path.join(folder, 'sub'));
    fs.writeFileSync(path.join(folder, 'sub/half.obj'), 'mtllib half.mtl\n' + triangle);
    fs.writeFileSync(path.join(folder, 'sub/half.mtl'),
                     'newmtl a\nKd 1 0 0\nmap_Kd ../vase.png\nnewmtl b\nmap_Kd -s 1 1 1 gone.png\n');
    fs.writeFileSync(path.join(folder, 'huge.toml'), '#'.repeat(2 << 20));
    // A learner's typos: a TOML syntax error, and a byte of another encoding in a comment.
    fs.writeFileSync(path.join(folder, 'typo.toml'), 'version = 1\n[switches]\nfill = tru\n');
    fs.writeFileSync(path.join(folder, 'latin1.toml'),
                     Buffer.from('version = 1\n# caf\xe9\n[switches]\nfill = true\n', 'latin1'));
    return folder;
  });

  test('the address\'s state, view, split and screenshot draw what the desktop draws', async () => {
    const cases = [
      {options: ['--state', 'moved.toml', '--frames', '2']},
      {options: ['--model', 'vase.obj', '--keys', 'rw', '--frames', '2']},
      {options: ['--keys', 'rwp', '--view', 'ndotl:2', '--frames', '2']},
      {options: ['--keys', 'rw', '--split', 'p', '--frames', '2']},
      {options: ['--keys', 'rw<F1>', '--frames', '2']},
      // Wireframe through the browser's polygon-mode extension, and without it through the
      // edge fallback (with back faces drawn: lines have no face to cull).
      {options: ['--keys', 'r', '--frames', '2']},
      {options: ['--keys', 'rc', '--frames', '2'], page: '&wireframe=edges'},
      // The wireframe over the filled scene (O), both ways, and a probe's names and Gouraud's
      // triangle with its weights.
      {options: ['--keys', 'rwo', '--frames', '2']},
      {options: ['--keys', 'rwo', '--frames', '2'], page: '&wireframe=edges'},
      {options: ['--keys', 'rw', '--probe', '300,450', '--arrows', '--frames', '2']},
    ];
    for (const {options, page: pageOnly = ''} of cases) {
      const desktopOptions = options.map((o) => (['moved.toml', 'vase.obj'].includes(o) ?
        path.join(served.folder, o) : o));
      const desktop = desktopScreenshot(desktopOptions, served.folder);
      const page = await pageWithDownloads(served.browser);
      await page.goto(at(served.address, queryOf([...options, '--screenshot', 'shot.png']) + pageOnly));
      await page.waitForFunction(() => window.Phong && Phong.ended !== null, {timeout: kDeadline});
      assert.equal(await page.evaluate(() => Phong.ended), 0,
                   `${options.join(' ')}: ${await consoleText(page)}`);
      const drawn = await decodedPng(page, await downloaded(page.downloads, 'shot.png'));
      const expected = await decodedPng(page, desktop);
      assert.deepEqual([drawn.width, drawn.height], [expected.width, expected.height]);
      assert.ok(litPixels(drawn) > 1000, `${options.join(' ')}: a picture`);
      // Edges and silhouettes may fall on the neighbouring pixel in another rasteriser.
      const apart = pixelsApart(drawn, expected);
      assert.ok(apart <= drawn.width * drawn.height * 0.005,
                `${options.join(' ')}: ${apart} pixels differ from the desktop's`);
      await page.done();
    }
  });
  test('the screenshot button saves the scene without the panel as a PNG, the editor\'s ' +
       'button the edited shader file', async () => {
    const page = await pageWithDownloads(served.browser);
    await page.goto(at(served.address, '?keys=rw%3CF1%3E'));
    await page.waitForFunction(() => window.Phong && Phong.frames > 2, {timeout: kDeadline});
    const withPanel = await capture(page);
    await page.click('#screenshot');
    const saved = await decodedPng(page, await downloaded(page.downloads, 'phong-demo.png'));
    assert.deepEqual([saved.width, saved.height], [withPanel.width, withPanel.height]);
    const reference = await open(served.browser, served.address, '?keys=rw');
    const withoutPanel = await capture(reference);
    await reference.close();
    assert.equal(differingPixels(saved, withoutPanel), 0, 'the picture without the panel');
    assert.ok(differingPixels(saved, withPanel) > 1000);

    const original = await page.evaluate(() => Phong.shaderText());
    const edited = original.replace(/\n/, '\n// edited in the page\n');
    await edit(page, edited);
    await page.click('#download');
    assert.equal((await downloaded(page.downloads, 'Lumora.glsl')).toString(), edited);
    assert.deepEqual(page.pageErrors, []);
    await page.done();
  });

  test('F12 saves the scene and its state as downloads, and the state draws the scene again',
       async () => {
    const page = await pageWithDownloads(served.browser);
    await page.goto(at(served.address, '?keys=rwpM' + encodeURIComponent('<Left>'.repeat(7) + '<F1>')));
    await page.waitForFunction(() => window.Phong && Phong.frames > 2, {timeout: kDeadline});
    await page.focus('#canvas');
    await press(page, 'F12');
    await consoleShows(page, /Saved the picture \S+\.png and its state \S+\.toml\./);
    const [, pngName, stateName] = (await consoleText(page))
      .match(/Saved the picture (\S+\.png) and its state (\S+\.toml)\./);
    const picture = await decodedPng(page, await downloaded(page.downloads, pngName));
    const state = (await downloaded(page.downloads, stateName)).toString();
    assert.deepEqual(page.pageErrors, []);
    await page.done();

    // Served beside the page, as a learner would put it there.
    fs.writeFileSync(path.join(served.folder, 'snapshot.toml'), state);
    const again = await open(served.browser, served.address, '?state=snapshot.toml');
    const drawn = await capture(again);
    assert.ok(litPixels(drawn) > 1000);
    assert.equal(differingPixels(picture, drawn), 0, 'the state draws the picture without the panel');
    await again.close();
  });

  test('the panel saves the state as a download and loads it back over other keys', async () => {
    const page = await pageWithDownloads(served.browser);
    await page.goto(at(served.address, '?keys=rw'));
    await page.waitForFunction(() => window.Phong && Phong.frames > 2, {timeout: kDeadline});
    const before = await capture(page);
    const {origin, save, load, clickAt} = await openPanelStateRow(page);
    await clickAt(save);
    const saved = (await downloaded(page.downloads, 'phong-demo-state.toml')).toString();
    assert.match(saved, /^fill = true /m);
    // Other keys, then the saved state loaded over them.
    await press(page, 'F1');
    for (const key of ['w', 'ArrowLeft', 'e']) await press(page, key);
    await framesLater(page, 2);
    assert.ok(differingPixels(before, await capture(page)) > 100);
    await press(page, 'F1');
    await framesLater(page, 2);
    await clickAt(load);
    await press(page, 'F1');
    await page.mouse.move(origin.x + 790, origin.y + 590);
    await framesLater(page, 3);
    assert.equal(differingPixels(before, await capture(page)), 0, await consoleText(page));
    assert.deepEqual(page.pageErrors, []);
    await page.done();
  });

  test('a drag turns the view as that many arrow-key steps do, and the wheel moves the eye',
       async () => {
    // 30 pixels right and 20 down: the scene follows the pointer, as Left and Up turn it.
    const keyed = await open(served.browser, served.address,
                             '?keys=rw' + encodeURIComponent('<Left>'.repeat(30) + '<Up>'.repeat(20)));
    const turned = await capture(keyed);
    await keyed.close();
    const page = await open(served.browser, served.address, '?keys=rw');
    const start = await capture(page);
    const origin = await page.$eval('#canvas', (canvas) => {
      const rect = canvas.getBoundingClientRect();
      return {x: rect.left, y: rect.top};
    });
    await page.mouse.move(origin.x + 400, origin.y + 300);
    await page.mouse.down();
    await page.mouse.move(origin.x + 430, origin.y + 320, {steps: 5});
    await page.mouse.up();
    await framesLater(page, 2);
    const dragged = await capture(page);
    assert.ok(differingPixels(start, turned) > 1000);
    assert.equal(differingPixels(dragged, turned), 0, 'the drag turns as the keys do');

    // One notch towards the scene, then one back.
    await page.mouse.wheel({deltaY: -100});
    await framesLater(page, 2);
    const closer = await capture(page);
    assert.ok(differingPixels(dragged, closer) > 1000, 'the wheel moves the eye');
    await page.mouse.wheel({deltaY: 100});
    await framesLater(page, 2);
    assert.equal(differingPixels(dragged, await capture(page)), 0, 'and back');
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('a state that cannot be fetched or read is refused with the desktop\'s message, and the ' +
       'page says so and draws the start state', async () => {
    // The animation held still (r, pressed after the state), so that the start state's picture
    // is one picture.
    const startPage = await open(served.browser, served.address, '?keys=r');
    const start = await capture(startPage);
    await startPage.close();
    const cases = [
      {state: 'missing.toml', says: /could not fetch the state missing\.toml: the server answered 404/},
      {state: 'http://example.invalid/moved.toml', says: /only from beside itself/},
      {state: 'data:,version = 1%0A[view]%0Azoom = 99%0A', says: /--state 'states\/state\.toml': .*zoom/},
      // Beyond what the page holds (it keeps the start, which the program refuses as too large).
      {state: 'huge.toml', says: /--state 'states\/huge\.toml': it is larger than 65536 bytes/},
      {state: 'typo.toml', says: /--state 'states\/typo\.toml': line 3: .*boolean/},
      {state: 'latin1.toml', says: /--state 'states\/latin1\.toml': line 2: .*utf-8/},
      {state: 'data:,fill = tru%0A', says: /--state 'states\/state\.toml': line 1: /},
    ];
    for (const c of cases) {
      const what = c.state.slice(0, 40);
      const page = await open(served.browser, served.address,
                              '?state=' + encodeURIComponent(c.state) + '&keys=r');
      await framesLater(page, 2);
      assert.equal(await page.evaluate(() => Phong.ended), null, what);
      assert.match(await consoleErrors(page), c.says, what);
      assert.match(await page.$eval('#notice', (n) => n.textContent), /state .*was refused/, what);
      assert.equal(await page.evaluate(() => Phong.stateRefused), true, what);
      assert.equal(differingPixels(start, await capture(page)), 0, `${what}: the start state`);
      assert.deepEqual(page.pageErrors, [], what);
      await page.close();
    }
    // A run of a number of frames ends as the desktop's does for such a state: status 2.
    const run = await open(served.browser, served.address, '?state=typo.toml&keys=r&frames=2');
    await run.waitForFunction(() => Phong.ended !== null, {timeout: kDeadline});
    assert.equal(await run.evaluate(() => Phong.ended), 2);
    assert.ok(await run.evaluate(() => Phong.frames) >= 2, 'its frames are drawn first');
    await run.close();
    // A state that is read says nothing of the kind.
    const page = await open(served.browser, served.address, '?state=moved.toml');
    assert.equal(await page.evaluate(() => Phong.stateRefused), false);
    assert.equal(await page.$eval('#notice', (n) => n.textContent), '');
    await page.close();
  });

  test('the address\'s model is fetched with its material files and textures from beside the ' +
       'page; what cannot be fetched, or is outside the page\'s folder, the program says is missing',
       async () => {
    const cases = [
      {model: 'vase.obj', fetched: ['vase.obj', 'vase.mtl', 'vase.png'], says: []},
      {model: 'lost.obj', fetched: ['lost.obj', 'lost.mtl'], says: [
        /could not fetch lost\.mtl of the model: the server answered 404/,
        /served\/lost\.obj, line 1: the material file served\/lost\.mtl is missing/,
        /the material file served\/\.\.\/vase\.mtl is missing/]},
      {model: 'sub/half.obj', fetched: ['sub/half.obj', 'sub/half.mtl', 'sub/gone.png'], says: [
        /the texture served\/sub\/\.\.\/vase\.png of the material a is missing/,
        /the texture served\/sub\/gone\.png of the material b is missing/]},
      {model: 'missing.obj', fetched: ['missing.obj'], ended: 2, says: [
        /--model 'served\/missing\.obj': served\/missing\.obj: No such file or directory/]},
      // Outside the page's folder, even where the page's own files hold the model.
      ...['../models/vase.obj', '/models/vase.obj', 'http://example.invalid/vase.obj',
          'data:,v 0 0 0'].map((model) => ({model, fetched: [], ended: 2, says: [
        /fetches a model only from beside itself/, /--model 'served\/[^']*': .*No such file/]})),
    ];
    for (const c of cases) {
      const page = await newPacedPage(served.browser);
      const requested = [];
      page.on('request', (request) => {
        const name = new URL(request.url()).pathname.slice(1);
        if (/\.(obj|mtl|png)$/.test(name) || !request.url().startsWith(served.address)) {
          requested.push(name);
        }
      });
      await page.goto(at(served.address, '?keys=r&model=' + encodeURIComponent(c.model)));
      await page.waitForFunction(() => Phong.frames > 1 || Phong.ended !== null,
                                 {timeout: kDeadline});
      const errors = await consoleErrors(page);
      assert.equal(await page.evaluate(() => Phong.ended), c.ended ?? null, `${c.model}: ${errors}`);
      assert.deepEqual(requested.sort(), c.fetched.sort(), c.model);
      for (const says of c.says) assert.match(errors, says, c.model);
      if (c.says.length === 0) assert.equal(errors, '', c.model);
      await page.close();
    }
  });

  test('the panel\'s load of a faulty state says why in the console and the scene goes on',
       async () => {
    const page = await open(served.browser, served.address, '?keys=rw');
    const before = await capture(page);
    const {origin, load, clickAt} = await openPanelStateRow(page);
    const cases = [
      {text: 'version = 1\n[switches]\nfill = tru\n', says: /line 3: .*boolean/},
      {text: Buffer.from('version = 1\n# caf\xe9\n', 'latin1'), says: /line 2: .*utf-8/},
    ];
    for (const c of cases) {
      // Where the panel's state field points at the start.
      await page.evaluate((bytes) => FS.writeFile('phong-demo-state.toml', Uint8Array.from(bytes)),
                          [...Buffer.from(c.text)]);
      await page.evaluate(() => document.getElementById('console').replaceChildren());
      await clickAt(load);
      await consoleShows(page, new RegExp('phong-demo: Cannot load phong-demo-state\\.toml: ' +
                                          c.says.source));
    }
    await press(page, 'F1');
    await page.mouse.move(origin.x + 790, origin.y + 590);
    await framesLater(page, 3);
    assert.equal(await page.evaluate(() => Phong.ended), null);
    assert.equal(differingPixels(before, await capture(page)), 0, 'the scene is as it was');
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('a download is named as what it holds: the address\'s names keep the extension of ' +
       'their kind or get it', async () => {
    const cases = [
      {query: '?keys=r&frames=2&save-state=setup.exe', offered: {'setup.toml': 'state'}},
      {query: '?keys=r&frames=2&screenshot=invoice.pdf.exe', offered: {'invoice.png': 'png'}},
      {query: '?keys=r&frames=2&screenshot=my.scene.png&save-state=my.scene.toml',
       offered: {'my.scene.png': 'png', 'my.scene.toml': 'state'}},
    ];
    for (const c of cases) {
      const page = await pageWithDownloads(served.browser);
      await page.goto(at(served.address, c.query));
      await page.waitForFunction(() => window.Phong && Phong.ended !== null, {timeout: kDeadline});
      assert.equal(await page.evaluate(() => Phong.ended), 0, c.query);
      for (const [name, kind] of Object.entries(c.offered)) {
        const bytes = await downloaded(page.downloads, name);
        if (kind === 'png') {
          assert.ok(litPixels(await decodedPng(page, bytes)) > 1000, `${c.query}: ${name}`);
        } else {
          assert.match(bytes.toString(), /^version = 1$/m, `${c.query}: ${name}`);
        }
      }
      assert.deepEqual(fs.readdirSync(page.downloads).sort(), Object.keys(c.offered).sort(),
                       c.query);
      await page.done();
    }
  });

  test('a state of 64 KiB as a data: address, percent-encoded in it and in the query, is read',
       async () => {
    // The largest state the program reads, almost all a comment of characters that each take
    // five bytes in the query.
    const head = 'version = 1\n[switches]\nfill = true\n#';
    const text = head + '#'.repeat(65536 - head.length - 1) + '\n';
    assert.equal(text.length, 65536);
    const query = '?keys=r&state=' + encodeURIComponent('data:,' + encodeURIComponent(text));
    assert.ok(query.length > 300 * 1024, `${query.length} bytes`);
    const page = await open(served.browser, served.address, query);
    assert.equal(await consoleErrors(page), '');
    const drawn = await capture(page);
    await page.close();
    const keyed = await open(served.browser, served.address, '?keys=rw');
    assert.equal(differingPixels(drawn, await capture(keyed)), 0, 'the state is filled');
    await keyed.close();
  });
});

describe('the page\'s server', () => {
  const served = {};
  before(async () => Object.assign(served, await startServer()));
  after(() => served.server?.kill());

  // The status of a GET of the path, sent as it is.
  const statusOf = (requestPath) => new Promise((resolve, reject) => {
    const request = http.get(served.address.replace(/\/$/, '') + requestPath, (response) => {
      response.resume();
      resolve(response.statusCode);
    });
    request.on('error', reject);
  });

  test('answers a malformed request with 400 and goes on serving', async () => {
    const cases = [
      {path: '/%', status: 400},
      {path: '/a%00.toml', status: 400},
      {path: '/%E0%A4%A', status: 400},
      {path: '/index.js%00', status: 400},
      {path: '/missing.toml', status: 404},
      {path: '/..%2F..%2Fetc%2Fpasswd', status: 404},
    ];
    for (const c of cases) {
      assert.equal(await statusOf(c.path), c.status, c.path);
      assert.equal(await statusOf('/'), 200, `after ${c.path}`);
    }
    assert.equal(served.server.exitCode, null);
  });

  test('takes an address as long as a 64 KiB state makes it', async () => {
    assert.equal(await statusOf('/?state=' + '%2523'.repeat(65536)), 200);
  });
});


describe('wireframe without the polygon-mode extension', () => {
  const served = servedPage();

  test('the edge fallback draws the triangles\' edges as lines, as the extension draws them',
       async () => {
    // Back faces drawn (c): lines have no face to cull, so only then do the two agree.
    const withExtension = await open(served.browser, served.address, '?keys=rc');
    const extensionPicture = await capture(withExtension);
    const hasExtension = !(await withExtension.evaluate(() => Phong.wireframeFallback));
    await withExtension.close();

    const cases = [
      {keys: 'rc', lines: true},
      {keys: 'rc<F1>', lines: true},  // the panel over it stays filled
      {keys: 'rcw', lines: false},    // filled polygons are drawn as they are
      {keys: 'r', lines: true},       // back faces culled: their edges are drawn too
    ];
    for (const c of cases) {
      const query = `?keys=${encodeURIComponent(c.keys)}`;
      // A few frames in, when the panel has settled where it is shown.
      const reference = await open(served.browser, served.address, query);
      await framesLater(reference, 3);
      const expected = await capture(reference);
      await reference.close();
      const page = await open(served.browser, served.address, query + '&wireframe=edges');
      await framesLater(page, 3);
      const picture = await capture(page);
      const state = await page.evaluate(() => [Phong.wireframeFallback,
        document.getElementById('notice').textContent]);
      assert.equal(state[0], c.lines, c.keys);
      assert.equal(/edge fallback/.test(state[1]), c.lines, `${c.keys}: the notice says so`);
      assert.deepEqual(page.pageErrors, []);
      await page.close();
      if (!c.lines) {
        assert.equal(differingPixels(expected, picture), 0, c.keys);
        continue;
      }
      assert.ok(litPixels(picture) > 2000, `${c.keys}: lines are drawn`);
      if (c.keys === 'r') {
        assert.ok(litPixels(picture) > litPixels(expected), 'the edges of back faces are drawn');
        continue;
      }
      if (!hasExtension) continue;
      // Shared edges and the order of coinciding lines may put a few pixels differently. The
      // panel's line of the frame time says how long the frames of each page took.
      const [, frameLineY] = execFileSync(floorReference, ['--panel-frame-line']).toString()
        .trim().split(' ').map(Number);
      const apart = pixelsApart(expected, picture, (x, y) => Math.abs(y - frameLineY) > 10);
      assert.ok(apart <= litPixels(extensionPicture) * 0.02,
                `${c.keys}: ${apart} pixels apart from the extension's wireframe`);
    }
    // The filled picture has far more lit pixels than the lines of the same scene.
    const filled = await open(served.browser, served.address, '?keys=rcw');
    assert.ok(litPixels(await capture(filled)) > 5 * litPixels(extensionPicture));
    await filled.close();
  });
});

// The editor's marks, and the picture, once the program has taken the last edit: the marks
// of its faults, or none once a reload put new shaders in use.
async function marksOf(page) {
  return page.evaluate(() => Phong.shaderMarks());
}

// A page in a browser context of its own: its own storage, as in a fresh profile.
async function freshProfile(browser) {
  const context = await browser.createBrowserContext();
  const page = await newPacedPage(context);
  page.pageErrors = [];
  page.on('pageerror', (error) => page.pageErrors.push(error.message));
  page.done = () => context.close();
  return page;
}

async function goTo(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => window.Phong && (Phong.frames > 1 || Phong.ended !== null),
                             {timeout: kDeadline});
}

// A link's fragment of these bytes, deflated (unless `raw`) and in base64url.
function fragmentOf(content, raw = false) {
  const bytes = raw ? Buffer.from(content) : zlib.deflateRawSync(Buffer.from(content));
  return '#link=' + bytes.toString('base64url');
}

describe('the page as a playground', () => {
  // The page, with a state file served beside it.
  const served = servedPage(undefined, () => {
    const folder = madeFolder('phong-web-playground-');
    for (const name of fs.readdirSync(pageFolder)) {
      fs.copyFileSync(path.join(pageFolder, name), path.join(folder, name));
    }
    fs.copyFileSync(path.join(here, '../../docs/gallery/rw_Mx36_Rightx35_Upx20.toml'),
                    path.join(folder, 'moved.toml'));
    return folder;
  });

  test('a fault typed into the editor is marked at its line with the driver\'s words, and ' +
       'mending it takes the mark away and brings the picture back; keys typed there stay text',
       async () => {
    const {page, good, original} = await pageForShaderEdits(served);
    const block = original.split('\n')
      .findIndex((line) => line.startsWith('#beginglsl codeblock calcPhongLighting')) + 1;
    // Typed after the block's first line: the fault is on the line below it. Its letters are
    // also keys of the program (s, h, i, n, ...), which must not reach it.
    const fault = '\nthis is not glsl;';
    await page.evaluate((line) => Phong.editor.goToLineEnd(line), block);
    await page.keyboard.type(fault);
    await page.waitForFunction(() => Phong.shaderMarks().length > 0, {timeout: kDeadline});
    const marks = await marksOf(page);
    const mark = marks.find((m) => m.severity === 'error');
    assert.equal(mark.line, block + 1, JSON.stringify(marks));
    // The block is compiled into both programs: its fault is marked once, and the programs that
    // cannot be linked because of it are not marked on the first line.
    assert.deepEqual(marks, [mark], JSON.stringify(marks));
    // The words are the driver's, as the console prints them at the file's line.
    assert.match(await consoleText(page), new RegExp(`Lumora\\.glsl:${block + 1}: .*` +
      mark.message.replace(/[.*+?^${}()|[\]\\]/g, '\\$&').slice(0, 20)));
    assert.ok(await page.$('.cm-lintRange-error'), 'the fault is underlined');
    assert.ok(await page.$('.cm-lint-marker-error'), 'and marked in the gutter');
    await framesLater(page, 2);
    assert.ok(differingPixels(good, await capture(page)) > 1000, 'the error view is shown');

    for (let i = 0; i < fault.length; ++i) await page.keyboard.press('Backspace');
    await page.waitForFunction(() => Phong.shaderMarks().length === 0, {timeout: kDeadline});
    await consoleShows(page, /Reloaded the shaders from Lumora\.glsl\./);
    assert.equal(await page.evaluate(() => Phong.shaderText()), original);
    assert.equal(await page.$('.cm-lintRange-error'), null);
    await framesLater(page, 2);
    assert.equal(differingPixels(good, await capture(page)), 0, 'the picture is back as it was');

    // With the focus on the canvas the keys are the program's again, and leave the text.
    await page.click('#canvas');
    await press(page, 'w');
    await framesLater(page, 2);
    assert.ok(differingPixels(good, await capture(page)) > 1000, 'w reached the program');
    assert.equal(await page.evaluate(() => Phong.shaderText()), original);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('the editor folds the file\'s blocks and searches it', async () => {
    const page = await open(served.browser, served.address, '?keys=r');
    const original = await page.evaluate(() => Phong.shaderText());
    const lines = original.split('\n');
    const first = lines.findIndex((line) => line.startsWith('#beginglsl')) + 1;
    const end = lines.findIndex((line, i) => i > first && line.startsWith('#endglsl'));
    // A line of the block that no other line of the file repeats.
    const inside = lines.slice(first, end).find((line) => line.trim().length > 8 &&
      lines.indexOf(line) === lines.lastIndexOf(line));
    const visible = () => page.$$eval('.cm-line', (shown) => shown.map((line) => line.textContent));
    await page.evaluate((line) => Phong.editor.goToLineEnd(line), first);
    assert.ok((await visible()).includes(inside), 'the block\'s lines are shown');
    // Ctrl-Shift-[ folds the block at the cursor, to its #endglsl line.
    await page.keyboard.down('Control');
    await page.keyboard.down('Shift');
    await page.keyboard.press('BracketLeft');
    await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await page.waitForSelector('.cm-foldPlaceholder', {timeout: kDeadline});
    // The editor draws the lines after the fold at its next animation frame.
    await page.waitForFunction(() => [...document.querySelectorAll('.cm-line')]
      .some((line) => line.textContent.startsWith('#endglsl')), {timeout: kDeadline});
    const shown = await visible();
    assert.ok(!shown.includes(inside), 'the block\'s lines are folded');
    assert.ok(shown.some((line) => line.startsWith('#endglsl')), 'its end stays');
    // Ctrl-F opens the search, which finds the text and moves the cursor to it.
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyF');
    await page.keyboard.up('Control');
    await page.waitForSelector('.cm-search input[name=search]', {timeout: kDeadline});
    await page.keyboard.type('calcLightTerms');
    await page.keyboard.press('Enter');
    const selected = await page.evaluate(() => {
      const view = Phong.editor.view;
      const range = view.state.selection.main;
      return view.state.sliceDoc(range.from, range.to);
    });
    assert.equal(selected, 'calcLightTerms');
    // GLSL is highlighted: a type, a keyword and a comment each in a colour of its own, none
    // in the plain text's.
    // (in a block after the folded one)
    const typeLine = lines.findIndex((line, i) => i > end && /^\s*vec3 [A-Za-z]/.test(line)) + 1;
    await page.evaluate((line) => Phong.editor.goToLineEnd(line), typeLine);
    // The highlighter parses the text in the background: wait until it has reached the line.
    const colours = await (await page.waitForFunction(() => {
      const colourOf = (test) => {
        const span = [...document.querySelectorAll('.cm-line span')].find(test);
        return span ? getComputedStyle(span).color : null;
      };
      const found = [colourOf((s) => s.textContent === 'vec3'),
                     colourOf((s) => ['in', 'out', 'uniform', 'return'].includes(s.textContent)),
                     colourOf((s) => s.textContent.startsWith('//')),
                     getComputedStyle(document.querySelector('.cm-content')).color];
      return found.every((colour) => colour !== null) && found;
    }, {timeout: kDeadline})).jsonValue();
    assert.equal(new Set(colours).size, 4, `vec3, a keyword, a comment, plain text: ${colours}`);
    assert.equal(await page.evaluate(() => Phong.ended), null);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('an edit is kept in the browser\'s storage and comes back after a reload; the button ' +
       'puts back the shipped file', async () => {
    const page = await freshProfile(served.browser);
    await goTo(page, at(served.address, '?keys=wpr'));
    const good = await capture(page);
    const original = await page.evaluate(() => Phong.shaderText());
    const edited = original.replace('return clamp(color, 0.0, 1.0);',
                                    'return clamp(color.bgr, 0.0, 1.0);');
    assert.notEqual(edited, original);
    await edit(page, edited);
    await consoleShows(page, /Reloaded the shaders from Lumora\.glsl\./);
    await framesLater(page, 2);
    const recoloured = await capture(page);
    assert.ok(differingPixels(good, recoloured) > 1000);

    // After a reload the program reads the kept edit from the start.
    await goTo(page, at(served.address, '?keys=wpr'));
    assert.equal(await page.evaluate(() => Phong.shaderText()), edited);
    assert.equal(differingPixels(recoloured, await capture(page)), 0);

    await page.click('#shipped');
    await consoleShows(page, /Reloaded the shaders from Lumora\.glsl\./);
    assert.equal(await page.evaluate(() => Phong.shaderText()), original);
    await goTo(page, at(served.address, '?keys=wpr'));
    assert.equal(await page.evaluate(() => Phong.shaderText()), original);
    assert.equal(differingPixels(good, await capture(page)), 0);
    assert.deepEqual(page.pageErrors, []);
    await page.done();
  });

  test('a link opened in a fresh profile draws the same picture, pixel for pixel', async () => {
    // Without a size: the canvas has the room the page gives it, which the link carries.
    const page = await freshProfile(served.browser);
    await goTo(page, at(served.address, '?keys=rpM' + encodeURIComponent('<Left>'.repeat(9)),
                        false));
    const original = await page.evaluate(() => Phong.shaderText());
    await edit(page, original.replace('return clamp(color, 0.0, 1.0);',
                                      'return clamp(color.bgr, 0.0, 1.0);'));
    await consoleShows(page, /Reloaded the shaders from Lumora\.glsl\./);
    await framesLater(page, 2);
    const picture = await capture(page);
    await page.click('#link');
    await page.waitForFunction(() => document.getElementById('linkText').value !== '',
                               {timeout: kDeadline});
    const link = await page.$eval('#linkText', (field) => field.value);
    assert.equal(await page.evaluate(() => location.href), link);
    // The state and one changed line, compressed: far below what the page refuses.
    assert.ok(link.length < 4096, `${link.length} characters`);
    await page.done();

    const again = await freshProfile(served.browser);
    await goTo(again, link);
    assert.equal(await again.evaluate(() => Phong.linkRefused), false);
    const drawn = await capture(again);
    assert.deepEqual([drawn.width, drawn.height], [picture.width, picture.height]);
    assert.ok(litPixels(drawn) > 1000);
    assert.equal(differingPixels(picture, drawn), 0, 'the link draws the same picture');
    assert.equal(await consoleErrors(again), '');
    assert.deepEqual(again.pageErrors, []);
    await again.done();
  });

  test('a link too long to share is said before it is made', async () => {
    const page = await freshProfile(served.browser);
    await goTo(page, at(served.address, '?keys=r'));
    const before = await page.evaluate(() => location.href);
    // Comments of random digits, which compress to far more than 32 KiB.
    const noise = Array.from({length: 1500}, () =>
      '// ' + crypto.randomBytes(24).toString('hex')).join('\n');
    await edit(page, noise + '\n' + await page.evaluate(() => Phong.shaderText()));
    await page.click('#link');
    await page.waitForFunction(() => /link would be \d+ characters long/.test(
      document.getElementById('notice').textContent), {timeout: kDeadline});
    assert.equal(await page.$eval('#linkText', (field) => field.value), '');
    assert.equal(await page.evaluate(() => location.href), before);
    await page.done();
  });

  test('a malformed or hostile fragment is refused with a message, and nothing of it is applied',
       async () => {
    const startPage = await open(served.browser, served.address, '?keys=r');
    const start = await capture(startPage);
    const shipped = await startPage.evaluate(() => Phong.shaderText());
    const state = await startPage.evaluate(() => Module.ccall('webStateText', 'string', [], []));
    await startPage.close();
    const base = await (async () => {
      const page = await open(served.browser, served.address);
      const link = await page.evaluate(async () => {
        document.getElementById('link').click();
        return new Promise((resolve) => setTimeout(function wait() {
          const value = document.getElementById('linkText').value;
          if (value) resolve(value); else setTimeout(wait, 20);
        }));
      });
      await page.close();
      return JSON.parse(zlib.inflateRawSync(Buffer.from(link.split('#link=')[1], 'base64url')));
    })();
    // A setup that would change the picture, with one fault each.
    const setup = (changes) => fragmentOf(JSON.stringify({...base, state,
      difference: [[0, 0, ['// from the link']]], ...changes}));
    const cases = [
      {fragment: '#something-else', says: /not a link of this page/},
      {fragment: '#link=%%%', says: /not base64url/},
      {fragment: fragmentOf(crypto.randomBytes(300), true), says: /not compressed data/},
      {fragment: fragmentOf('not json'), says: /holds no setup/},
      // Many megabytes of blanks in a few kilobytes: stopped at the limit.
      {fragment: fragmentOf(' '.repeat(20 << 20)), says: /holds more than \d+ bytes/},
      {fragment: fragmentOf(JSON.stringify({...base, version: 99})), says: /another version|not a link of this version/},
      {fragment: setup({size: [0, 600]}), says: /malformed/},
      {fragment: setup({state: 'version = 1\n[switches]\nfill = tru\n'}),
       says: /its state: line 3: .*boolean/},
      {fragment: setup({state: 'version = 1\n[view]\nzoom = 99\n'}), says: /its state: .*zoom/},
      {fragment: setup({difference: [[100000, 1, []]]}), says: /does not fit/},
      {fragment: setup({difference: [[0, 0, [7]]]}), says: /malformed/},
      {fragment: setup({base: '00000000:1'}), says: /another version of Lumora\.glsl/},
    ];
    for (const c of cases) {
      const page = await freshProfile(served.browser);
      await goTo(page, served.address + '?keys=r&size=800x600' + c.fragment);
      const what = c.fragment.slice(0, 40);
      assert.equal(await page.evaluate(() => Phong.linkRefused), true, what);
      assert.match(await consoleErrors(page), /The page refused the link of its address: /, what);
      assert.match(await consoleErrors(page), c.says, what);
      assert.match(await page.$eval('#notice', (n) => n.textContent), /link .*was refused/, what);
      assert.equal(await page.evaluate(() => Phong.shaderText()), shipped, what);
      assert.equal(differingPixels(start, await capture(page)), 0, `${what}: the start picture`);
      assert.deepEqual(page.pageErrors, [], what);
      await page.done();
    }
  });

  test('the lesson of ?lesson=N is shown beside the canvas, and no lesson shows nothing there',
       async () => {
    const lesson = fs.readFileSync(path.join(here, '../../lessons/01-terms.toml')).toString();
    const title = /^title = "(.*)"$/m.exec(lesson)[1];
    const page = await open(served.browser, served.address, '?lesson=1');
    await page.waitForFunction(() => Phong.lesson === 1, {timeout: kDeadline});
    const text = await page.$eval('#lesson', (area) => area.textContent);
    assert.ok(text.startsWith(`Lesson 1: ${title}`), text);
    assert.match(text, /Look: The scene is lit by the ambient term alone/);
    assert.match(text, /Try this: /);
    assert.equal(await consoleErrors(page), '');
    await page.close();
    const plain = await open(served.browser, served.address, '?keys=r');
    await framesLater(plain, 2);
    assert.equal(await plain.$eval('#lesson', (area) => area.childNodes.length), 0);
    await plain.close();
  });

  test('state files and models come in by the picker; a refused state is said',
       async () => {
    const folder = madeFolder('phong-web-files-');
    const moved = path.join(here, '../../docs/gallery/rw_Mx36_Rightx35_Upx20.toml');
    const typo = path.join(folder, 'typo.toml');
    fs.writeFileSync(typo, 'version = 1\n[switches]\nfill = tru\n');
    const model = path.join(folder, 'cube.obj');
    fs.writeFileSync(model, 'v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n');
    // Each page in turn: a page behind another draws no frames.
    const expected = await open(served.browser, served.address, '?state=moved.toml');
    const loaded = await capture(expected);
    await expected.close();
    const page = await open(served.browser, served.address, '?keys=r');
    const picker = await page.$('#picker');
    const pick = async (file) => {
      await picker.uploadFile(file);
      await page.waitForFunction((name) => document.getElementById('notice').textContent
        .includes(name + ':'), {timeout: kDeadline}, path.basename(file));
      await framesLater(page, 2);
      return page.$eval('#notice', (n) => n.textContent);
    };
    assert.match(await pick(typo), /typo\.toml: refused/);
    assert.match(await consoleErrors(page), /Cannot load opened\/typo\.toml: line 3: .*boolean/);
    assert.match(await pick(moved), /rw_Mx36_Rightx35_Upx20\.toml: loaded/);
    await page.mouse.move(0, 0);
    assert.equal(differingPixels(loaded, await capture(page)), 0,
                 'the picked state draws what the address\'s state draws');
    assert.match(await pick(model), /cube\.obj: loaded/);
    assert.match(await consoleText(page), /cube\.obj/);
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });

  test('a state file with a table [lesson] is opened by the picker as a lesson after the ' +
       'folder\'s and shown beside the canvas; a refused lesson says why and changes nothing',
       async () => {
    const folder = madeFolder('phong-web-lessons-');
    const lessons = path.join(here, '../../lessons');
    const count = fs.readdirSync(lessons).filter((name) => name.endsWith('.toml')).length;
    // The lessons' titles are basic strings, whose escapes JSON's strings have too.
    const titleOf = (file) =>
      JSON.parse(/^title = (".*")$/m.exec(fs.readFileSync(file).toString())[1]);
    const diffuse = path.join(folder, 'mine.toml');
    fs.copyFileSync(path.join(lessons, '02-diffuse.toml'), diffuse);
    const terms = path.join(folder, 'other.toml');
    fs.copyFileSync(path.join(lessons, '01-terms.toml'), terms);
    const bad = path.join(folder, 'bad.toml');
    fs.writeFileSync(bad, 'version = 1\n[lesson] # a comment\ntitle = 5\n');
    const page = await open(served.browser, served.address, '?keys=r');
    // The scene held still (r) without the lesson window, which the lesson's animation and
    // window would change.
    const start = await capture(page, true);
    const picker = await page.$('#picker');
    const steps = [
      {file: bad, says: /bad\.toml: refused/, lesson: 0, text: '', picture: start},
      {file: diffuse, says: /mine\.toml: opened as a lesson/, lesson: count + 1,
       text: `Lesson ${count + 1}: ${titleOf(diffuse)}`},
      {file: bad, says: /bad\.toml: refused/, lesson: count + 1,
       text: `Lesson ${count + 1}: ${titleOf(diffuse)}`},
      {file: terms, says: /other\.toml: opened as a lesson/, lesson: count + 1,
       text: `Lesson ${count + 1}: ${titleOf(terms)}`},
    ];
    for (const step of steps) {
      const what = path.basename(step.file);
      await page.evaluate(() => {
        document.getElementById('console').replaceChildren();
        for (const line of document.getElementById('notice').children) line.textContent = '';
      });
      await picker.uploadFile(step.file);
      await page.waitForFunction((name) => document.getElementById('notice').textContent
        .includes(name + ':'), {timeout: kDeadline}, what);
      await framesLater(page, 2);
      assert.match(await page.$eval('#notice', (n) => n.textContent), step.says, what);
      assert.equal(await page.evaluate(() => Phong.lesson), step.lesson, what);
      const text = await page.$eval('#lesson', (area) => area.textContent);
      assert.ok(text.startsWith(step.text), `${what}: ${text}`);
      if (step.lesson === 0) assert.equal(text, '', what);
      const errors = await consoleErrors(page);
      if (step.file === bad) {
        assert.match(errors, /Cannot open the lesson opened\/bad\.toml: line 3: lesson\.title/, what);
      } else {
        assert.equal(errors, '', what);
      }
      if (step.picture) {
        assert.equal(differingPixels(step.picture, await capture(page)), 0, `${what}: the picture`);
      }
    }
    assert.deepEqual(page.pageErrors, []);
    await page.close();
  });
});

describe('the page\'s layout', () => {
  const served = servedPage();

  // Where the canvas and the editor are, and the canvas's backing store.
  const layoutOf = (page) => page.evaluate(() => {
    const box = (id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};
    };
    const c = document.getElementById('canvas');
    return {canvas: box('canvas'), editor: box('code'), pane: box('canvasPane'),
            backing: [c.width, c.height], css: [c.clientWidth, c.clientHeight],
            ratio: devicePixelRatio, scrollWidth: document.documentElement.scrollWidth,
            width: innerWidth};
  });

  test('side by side on a wide window, stacked on a narrow one; the canvas follows the ' +
       'window\'s size and its device pixel ratio, and the picture follows it', async () => {
    const page = await freshProfile(served.browser);
    const cases = [
      {viewport: {width: 1400, height: 900}, stacked: false},
      {viewport: {width: 600, height: 900}, stacked: true},
      {viewport: {width: 600, height: 900, deviceScaleFactor: 2}, stacked: true},
      {viewport: {width: 1200, height: 700, deviceScaleFactor: 2}, stacked: false},
    ];
    await page.setViewport(cases[0].viewport);
    await goTo(page, at(served.address, '?keys=wp', false));
    for (const c of cases) {
      const what = JSON.stringify(c.viewport);
      await page.setViewport(c.viewport);
      const ratio = c.viewport.deviceScaleFactor ?? 1;
      await page.waitForFunction((r) => {
        const canvas = document.getElementById('canvas');
        const pane = document.getElementById('canvasPane');
        const room = pane.getBoundingClientRect();
        return devicePixelRatio === r && canvas.clientWidth === Math.floor(room.width) &&
            canvas.clientHeight === Math.floor(room.height) &&
            canvas.width === Math.round(canvas.clientWidth * r);
      }, {timeout: kDeadline}, ratio);
      const layout = await layoutOf(page);
      if (c.stacked) {
        assert.ok(layout.editor.top >= layout.canvas.bottom, `${what}: the editor is below`);
      } else {
        assert.ok(layout.editor.left >= layout.canvas.right, `${what}: the editor is beside`);
        assert.ok(Math.abs(layout.editor.top - layout.canvas.top) < 40, what);
      }
      assert.ok(layout.scrollWidth <= layout.width, `${what}: nothing wider than the window`);
      assert.deepEqual(layout.backing, layout.css.map((side) => Math.round(side * ratio)), what);
      await framesLater(page, 2);
      const picture = await capture(page);
      assert.deepEqual([picture.width, picture.height], layout.backing, what);
      assertFloorMatches(picture, '', what);
    }
    assert.deepEqual(page.pageErrors, []);
    await page.done();
  });

  test('the page has its title and its icon, and loads nothing from elsewhere', async () => {
    const page = await freshProfile(served.browser);
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    const failed = [];
    page.on('requestfailed', (request) => failed.push(request.url()));
    page.on('response', (response) => {
      if (response.status() >= 400) failed.push(response.url());
    });
    await goTo(page, at(served.address));
    assert.equal(await page.title(), 'Phong Demo');
    const icon = await page.$eval('link[rel=icon]', (link) => link.href);
    const answer = await page.evaluate(async (address) => {
      const response = await fetch(address);
      const bytes = new Uint8Array(await response.arrayBuffer());
      return [response.status, response.headers.get('content-type'), Array.from(bytes.slice(0, 8))];
    }, icon);
    assert.equal(answer[0], 200);
    assert.match(answer[1], /image\/png/);
    assert.deepEqual(answer[2], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    assert.deepEqual(failed, []);
    const origin = new URL(served.address).origin;
    assert.deepEqual(requested.filter((url) => !url.startsWith(origin) && !url.startsWith('data:')),
                     []);
    await page.done();
  });
});
