// Serves the built page of a folder on 127.0.0.1 and prints its address on the first line of
// standard output. Usage: node serve.js FOLDER [PORT] (port 0 or none: any free port).
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const folder = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 0);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  // State files served beside the page, for its ?state=NAME.toml.
  '.toml': 'text/plain; charset=utf-8',
  '.svg': 'image/svg+xml',
  // Models served beside the page, for its ?model=NAME.obj, with their materials and textures.
  '.obj': 'text/plain; charset=utf-8',
  '.mtl': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.jpeg': 'image/jpeg',
};

// The path of a request's address, decoded; null when it is no address's path: a malformed
// escape (/%), or a byte no file name holds (/a%00.toml).
function requestedName(url) {
  try {
    const name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
    return name.includes('\0') ? null : name;
  } catch {
    return null;
  }
}

// Headers as large as a page address that holds a whole state file: the page reads up to 64 KiB
// from ?state=data:..., which percent-encoded twice (in the data: address, then in the query)
// takes up to 5 bytes for each byte of the state. The default, 16 KiB, would answer such an
// address with 431 before the page could say anything.
const kMaxHeaderBytes = 1 << 20;

const server = http.createServer({maxHeaderSize: kMaxHeaderBytes}, (request, response) => {
  // Any page open in the browser can send this server a request: a malformed one is answered
  // and the server goes on.
  const name = requestedName(request.url);
  if (name === null) {
    response.writeHead(400).end();
    return;
  }
  const file = path.join(folder, name === '/' ? 'index.html' : name);
  if (!file.startsWith(folder + path.sep) || !types[path.extname(file)]) {
    response.writeHead(404).end();
    return;
  }
  fs.readFile(file, (error, bytes) => {
    if (error) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)], 'Cache-Control': 'no-cache'});
    response.end(bytes);
  });
});
server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
