// The web bench's bare WebGL peer: the program's still cube drawn the plain WebGL way, in the
// page's own layout (the bench puts this script in place of the page's), with the same canvas,
// context, texture, projection and view. It yields to the browser after every frame as the
// program does at its swap: until the next display frame, or with ?unpaced in the address, until
// the frame is drawn and the browser has had its turn.
"use strict";

(function () {
  const screen = document.getElementById("screen");
  // The page shows its full screen button where the browser has full screen: the same keys row.
  if (document.fullscreenEnabled)
    document.querySelector("#keys [data-action=fullscreen]").hidden = false;

  // As the program's window: a canvas filling the screen, its drawing buffer the size shown in
  // device pixels.
  const canvas = document.createElement("canvas");
  canvas.id = "peer-window";
  canvas.tabIndex = 0;
  canvas.style.display = "block";
  screen.appendChild(canvas);
  const shown = canvas.getBoundingClientRect();
  const ratio = window.devicePixelRatio || 1;
  canvas.width = Math.max(1, Math.round(shown.width * ratio));
  canvas.height = Math.max(1, Math.round(shown.height * ratio));
  canvas.focus();
  const gl = canvas.getContext("webgl", {alpha: false, depth: true, stencil: true, antialias: false,
                                         premultipliedAlpha: false, preserveDrawingBuffer: false});

  // The six faces, each corner as s, t, x, y, z.
  const FACES = [
    [[0, 0, -1, -1, 1], [1, 0, 1, -1, 1], [1, 1, 1, 1, 1], [0, 1, -1, 1, 1]],
    [[1, 0, -1, -1, -1], [1, 1, -1, 1, -1], [0, 1, 1, 1, -1], [0, 0, 1, -1, -1]],
    [[0, 1, -1, 1, -1], [0, 0, -1, 1, 1], [1, 0, 1, 1, 1], [1, 1, 1, 1, -1]],
    [[1, 1, -1, -1, -1], [0, 1, 1, -1, -1], [0, 0, 1, -1, 1], [1, 0, -1, -1, 1]],
    [[1, 0, 1, -1, -1], [1, 1, 1, 1, -1], [0, 1, 1, 1, 1], [0, 0, 1, -1, 1]],
    [[0, 0, -1, -1, -1], [1, 0, -1, -1, 1], [1, 1, -1, 1, 1], [0, 1, -1, 1, -1]],
  ];
  // The view: the cube this far in front of the eye.
  const DISTANCE = 6;

  function shader(type, source) {
    const made = gl.createShader(type);
    gl.shaderSource(made, source);
    gl.compileShader(made);
    return made;
  }

  const program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER,
    "attribute vec3 position; attribute vec2 texel; uniform mat4 transform; varying vec2 at;" +
    "void main() { at = texel; gl_Position = transform * vec4(position, 1.0); }"));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
    "precision mediump float; uniform sampler2D picture; varying vec2 at;" +
    "void main() { gl_FragColor = texture2D(picture, at); }"));
  gl.linkProgram(program);
  gl.useProgram(program);

  const corners = [];
  for (const face of FACES) {
    for (const index of [0, 1, 2, 0, 2, 3]) {
      const [s, t, x, y, z] = face[index];
      corners.push(x, y, z, s, t);
    }
  }
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(corners), gl.STATIC_DRAW);
  const position = gl.getAttribLocation(program, "position");
  const texel = gl.getAttribLocation(program, "texel");
  gl.enableVertexAttribArray(position);
  gl.enableVertexAttribArray(texel);
  gl.vertexAttribPointer(position, 3, gl.FLOAT, false, 20, 0);
  gl.vertexAttribPointer(texel, 2, gl.FLOAT, false, 20, 12);

  // A 45-degree vertical field of view for the buffer's aspect, near 0.1 and far 100, times the
  // step back to the cube; column-major.
  const aspect = canvas.width / canvas.height;
  const focal = 1 / Math.tan(Math.PI / 8);
  const near = Math.fround(0.1), far = 100;
  const depth = (far + near) / (near - far), shift = 2 * far * near / (near - far);
  const transform = new Float32Array([
    focal / aspect, 0, 0, 0,
    0, focal, 0, 0,
    0, 0, depth, -1,
    0, 0, shift - DISTANCE * depth, DISTANCE,
  ]);
  gl.uniformMatrix4fv(gl.getUniformLocation(program, "transform"), false, transform);

  // qor.tga as the build writes it: uncompressed 24-bit, bottom row first, which is also the
  // order WebGL takes rows in. Linear filters, no mipmaps, the wrap left as the program leaves it.
  function upload(data) {
    const bytes = new Uint8Array(data);
    const width = bytes[12] | bytes[13] << 8, height = bytes[14] | bytes[15] << 8;
    const rgb = new Uint8Array(width * height * 3);
    for (let i = 0, source = 18 + bytes[0]; i < rgb.length; i += 3, source += 3) {
      rgb[i] = bytes[source + 2];
      rgb[i + 1] = bytes[source + 1];
      rgb[i + 2] = bytes[source];
    }
    gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, width, height, 0, gl.RGB, gl.UNSIGNED_BYTE, rgb);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
  }

  // The program's unpaced yield: one pixel of the frame read back, which waits until the frame is
  // drawn, then a message posted to itself, a task of its own that the browser runs as soon as it
  // has run what waits before it, with no display frame in between.
  const unpaced = new URLSearchParams(location.search).has("unpaced");
  const channel = new MessageChannel();
  channel.port1.onmessage = draw;
  const pixel = new Uint8Array(4);

  function draw() {
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, corners.length / 5);
    if (unpaced) {
      gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      channel.port2.postMessage(null);
    } else {
      requestAnimationFrame(draw);
    }
  }

  gl.clearColor(0, 0, 0, 0);
  gl.enable(gl.DEPTH_TEST);
  gl.depthFunc(gl.LEQUAL);
  gl.viewport(0, 0, canvas.width, canvas.height);
  fetch("qor.tga", {cache: "no-store"}).then(function (response) { return response.arrayBuffer(); })
    .then(function (data) {
      upload(data);
      draw();
    });
})();
