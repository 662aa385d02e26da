// Measures the web page in the distribution's Chromium, headless on SwiftShader: the gzipped
// size of what the page loads, the time from the start of the page's navigation to its first
// frame, and the frame rate in a few states, the live probe among them, and wireframe also with
// the edge fallback (the browser paces frames at 60 a second at most), with the part of each
// frame spent in the program's own call; then the frame rate while keys are typed into the
// editor beside the same stretch without typing.
// Usage: node bench/web/page-timing.mjs [SITE] (default build-web/site); uses the page tests'
// npm driver (tests/web, `npm ci` there).
import {spawn, execFileSync} from 'node:child_process';
import {createRequire} from 'node:module';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const folder = path.resolve(process.argv[2] || path.join(root, 'build-web/site'));
const kDeadline = 120000;

let total = 0;
for (const name of fs.readdirSync(folder).filter((n) => !n.endsWith('.toml')).sort()) {
  const bytes = fs.readFileSync(path.join(folder, name));
  const zipped = zlib.gzipSync(bytes, {level: 9}).length;
  total += zipped;
  console.log(`${name}: ${bytes.length} bytes, ${zipped} gzipped`);
}
console.log(`together: ${total} bytes gzipped`);

const server = spawn(process.execPath, [path.join(root, 'web/serve.js'), folder, '0']);
const address = await new Promise((resolve) => server.stdout.once('data', (d) => resolve(String(d).trim())));
const args = ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=1500,1000'];
if (process.getuid() === 0) args.push('--no-sandbox');
const chromium = execFileSync('sh', ['-c', 'command -v chromium']).toString().trim();
const browser = await puppeteer.launch({executablePath: chromium, headless: true, args, defaultViewport: null});

// The first frame, and the part of the start that makes the editor, timed around its call.
const firstFrames = [];
const editorTimes = [];
for (let run = 0; run < 5; ++run) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    let editor;
    Object.defineProperty(window, 'PhongEditor', {
      get: () => editor,
      set(value) {
        const create = value.create;
        value.create = (...args) => {
          const start = performance.now();
          const made = create(...args);
          window.editorMade = performance.now() - start;
          return made;
        };
        editor = value;
      },
    });
  });
  await page.goto(address);
  await page.waitForFunction(() => window.Phong && Phong.firstFrameAt !== null, {timeout: kDeadline});
  firstFrames.push(await page.evaluate(() => Phong.firstFrameAt));
  editorTimes.push(await page.evaluate(() => window.editorMade));
  await page.close();
}
const median = (list) => [...list].sort((a, b) => a - b)[2];
console.log(`navigation to first frame: median ${median(firstFrames).toFixed(0)} ms ` +
            `(of ${firstFrames.map((t) => t.toFixed(0)).join(', ')}); making the editor ` +
            `${median(editorTimes).toFixed(1)} ms of it`);

// Then the probe answering after every frame at a floor pixel, in Phong fill and in Gouraud
// fill, beside Gouraud fill alone; last the wireframe states with the edge fallback in place of
// the polygon-mode extension.
for (const query of ['', '?keys=wp', '?keys=wpM' + 'M'.repeat(35), '?keys=wM' + 'M'.repeat(75),
                     '?keys=w', '?keys=wp&probe=300,450', '?keys=w&probe=300,450',
                     '?wireframe=edges', '?keys=wM' + 'M'.repeat(75) + '&wireframe=edges']) {
  const page = await browser.newPage();
  await page.goto(address + query);
  await page.waitForFunction(() => window.Phong && Phong.frames > 30, {timeout: kDeadline});
  // The program's own part of each frame: the main loop's call, from the hook before it to the
  // hook after it (the drawing itself goes on in the browser's GPU process).
  const [frames, ms, own] = await page.evaluate(() => new Promise((resolve) => {
    let called = 0;
    let inFrames = 0;
    Module.preMainLoop = () => {
      called = performance.now();
    };
    Module.postMainLoop = () => {
      inFrames += performance.now() - called;
    };
    const start = [Phong.frames, performance.now()];
    setTimeout(() => resolve([Phong.frames - start[0], performance.now() - start[1], inFrames]),
               5000);
  }));
  console.log(`${query || '(start)'}: ${(frames * 1000 / ms).toFixed(1)} frames a second, ` +
              `${(ms / frames).toFixed(1)} ms a frame, ${(own / frames).toFixed(2)} ms of it ` +
              'in the program');
  await page.close();
}

// The frame rate over five seconds while nothing happens in the page, then over five seconds in
// which a comment is typed into the editor at ten keys a second (each pause of the typing saves
// the file, and the program reloads it), in turns, three times each.
// Each stretch gives its frames a second and the main thread's busy time (Chromium's task
// duration) in milliseconds a second.
const sessions = new Map();
async function framesPerSecond(page, during) {
  if (!sessions.has(page)) sessions.set(page, await page.createCDPSession());
  const client = sessions.get(page);
  await client.send('Performance.enable');
  const busy = async () => (await client.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'TaskDuration').value;
  const start = await page.evaluate(() => [Phong.frames, performance.now()]);
  const startBusy = await busy();
  await during();
  const end = await page.evaluate(() => [Phong.frames, performance.now()]);
  const seconds = (end[1] - start[1]) / 1000;
  return {frames: (end[0] - start[0]) / seconds, busy: (await busy() - startBusy) * 1000 / seconds};
}
for (const query of ['?keys=wp&size=800x600', '?keys=wpM' + 'M'.repeat(35) + '&size=800x600']) {
  const page = await browser.newPage();
  await page.goto(address + query);
  await page.waitForFunction(() => window.Phong && Phong.frames > 30, {timeout: kDeadline});
  const lines = await page.evaluate(() => Phong.shaderText().split('\n').length);
  await page.evaluate((line) => Phong.editor.goToLineEnd(line), lines);
  const idle = [];
  const typing = [];
  for (let turn = 0; turn < 3; ++turn) {
    idle.push(await framesPerSecond(page, () => new Promise((r) => setTimeout(r, 5000))));
    typing.push(await framesPerSecond(page, async () => {
      await page.keyboard.press('Enter');
      for (let i = 0; i < 48; ++i) await page.keyboard.type(i % 12 === 0 ? '\n// ' : 'x', {delay: 100});
    }));
  }
  const show = (list) => list.map((f) => `${f.frames.toFixed(1)} (busy ${f.busy.toFixed(0)} ms)`)
    .join(', ');
  console.log(`${query}: frames a second idle ${show(idle)}; while typing ${show(typing)}`);
  await page.close();
}
await browser.close();
server.kill();
