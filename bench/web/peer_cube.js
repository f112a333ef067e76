// The frame benchmark's bare WebGL peer: the program's cube, drawn the plain WebGL way with the same
// texture, projection and view, at rest, one frame per display frame as the program yields.
"use strict";

(function () {
  const canvas = document.querySelector("#screen canvas");
  const gl = canvas.getContext("webgl", {alpha: false, depth: true, stencil: true, antialias: false});

  // The six faces, each corner as s, t, x, y, z.
  const FACES = [
    [[0, 0, -1, -1, 1], [1, 0, 1, -1, 1], [1, 1, 1, 1, 1], [0, 1, -1, 1, 1]],
    [[1, 0, -1, -1, -1], [1, 1, -1, 1, -1], [0, 1, 1, 1, -1], [0, 0, 1, -1, -1]],
    [[0, 1, -1, 1, -1], [0, 0, -1, 1, 1], [1, 0, 1, 1, 1], [1, 1, 1, 1, -1]],
    [[1, 1, -1, -1, -1], [0, 1, 1, -1, -1], [0, 0, 1, -1, 1], [1, 0, -1, -1, 1]],
    [[1, 0, 1, -1, -1], [1, 1, 1, 1, -1], [0, 1, 1, 1, 1], [0, 0, 1, -1, 1]],
    [[0, 0, -1, -1, -1], [1, 0, -1, -1, 1], [1, 1, -1, 1, 1], [0, 1, -1, 1, -1]],
  ];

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

  // A 45-degree perspective with near 0.1 and far 100, the cube 5 units away; column-major.
  const aspect = canvas.width / canvas.height;
  const focal = 1 / Math.tan(Math.PI / 8);
  const near = 0.1, far = 100;
  const transform = new Float32Array([
    focal / aspect, 0, 0, 0,
    0, focal, 0, 0,
    0, 0, (far + near) / (near - far), -1,
    0, 0, 5 * (far + near) / (far - near) + 2 * far * near / (near - far), 5,
  ]);
  gl.uniformMatrix4fv(gl.getUniformLocation(program, "transform"), false, transform);

  // qor.tga as the build writes it: uncompressed 24-bit, bottom row first, which is also the
  // order WebGL takes rows in.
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
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  }

  function draw() {
    gl.clearColor(0, 0, 0, 0.5);
    gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
    gl.drawArrays(gl.TRIANGLES, 0, corners.length / 5);
    requestAnimationFrame(draw);
  }

  gl.enable(gl.DEPTH_TEST);
  gl.depthFunc(gl.LEQUAL);
  gl.viewport(0, 0, canvas.width, canvas.height);
  fetch("qor.tga").then(function (response) { return response.arrayBuffer(); }).then(function (data) {
    upload(data);
    draw();
  });
})();
