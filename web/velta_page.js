// Runs VELTA in the page: with the qor.tga beside the page at first, then with each picture the
// user drops or picks. The program sees the picture as the qor.tga of its working folder.
"use strict";

(function () {
  const screen = document.getElementById("screen");
  const end = document.getElementById("end");
  const noWebgl = document.getElementById("no-webgl");
  const picker = document.getElementById("picture");
  const keys = document.getElementById("keys");
  const fullScreenButton = keys.querySelector("[data-action=fullscreen]");
  // The running program, the picture it was started with (null: none, there being no qor.tga
  // beside the page; or a promise of either), and the picture to start it with once it has
  // ended. The program is window.veltaProgram too, for the console: veltaProgram.requestClose()
  // asks it to end.
  let program = null;
  let lastPicture = null;
  let nextPicture = null;
  // A page opened as a file may not fetch its program: it says how to serve its folder instead.
  const served = location.protocol !== "file:";
  // velta.html?unpaced: the program's loop runs as fast as the browser allows, as on the desktop,
  // rather than at the display's rate.
  const unpaced = new URLSearchParams(location.search).has("unpaced");

  // The picture may still be on its way (a promise of it): the program's code comes meanwhile,
  // and only its main waits for the picture.
  function start(picture) {
    end.hidden = true;
    delete document.body.dataset.exitStatus;
    document.body.dataset.state = "running";
    lastPicture = picture;
    // The object given becomes the program's module: requestClose appears on it once it runs.
    program = {
      windowParent: screen,
      unpaced: unpaced,
      preRun: [function (module) {
        module.addRunDependency("qor.tga");
        Promise.resolve(picture).then(function (data) {
          if (data)
            module.FS_createDataFile("/", "qor.tga", data, true, false);
          module.removeRunDependency("qor.tga");
        });
      }],
      print: function (line) { console.log(line); },
      printErr: function (line) { console.error(line); },
      onExit: finish,
      onAbort: function () { finish(null); },
    };
    window.veltaProgram = program;
    VeltaProgram(program);
  }

  function hasWebgl() {
    try {
      const context = document.createElement("canvas").getContext("webgl");
      // The probe's context goes at once rather than whenever the canvas is collected.
      const loser = context && context.getExtension("WEBGL_lose_context");
      if (loser)
        loser.loseContext();
      return context !== null;
    } catch (error) {
      return false;
    }
  }

  // Status null: the program stopped on a fault, which the console shows.
  function finish(status) {
    program = window.veltaProgram = null;
    for (const canvas of screen.querySelectorAll("canvas"))
      canvas.remove();
    if (nextPicture) {
      const picture = nextPicture;
      nextPicture = null;
      start(picture);
      return;
    }
    document.body.dataset.state = "ended";
    document.body.dataset.exitStatus = status === null ? "fault" : String(status);
    // The program has said what failed; the page says why, where it can tell.
    noWebgl.hidden = hasWebgl();
    end.hidden = false;
  }

  const TARGA_HEADER = 18;

  // An uncompressed 24-bit TGA, top row first, of what the browser decoded.
  function targaOf(bitmap) {
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const tga = targaHeader(bitmap.width, bitmap.height, 0x20);
    for (let source = 0, target = TARGA_HEADER; source < rgba.length; source += 4, target += 3) {
      tga[target] = rgba[source + 2];  // stored as blue, green, red
      tga[target + 1] = rgba[source + 1];
      tga[target + 2] = rgba[source];
    }
    return tga;
  }

  // Room for an uncompressed 24-bit true-colour TGA with this origin (descriptor bits 4 and 5).
  function targaHeader(width, height, origin) {
    const tga = new Uint8Array(TARGA_HEADER + width * height * 3);
    tga[2] = 2;
    tga[12] = width & 0xff;
    tga[13] = width >> 8;
    tga[14] = height & 0xff;
    tga[15] = height >> 8;
    tga[16] = 24;
    tga[17] = origin & 0x30;
    return tga;
  }

  // Blue, green and red of a stored pixel or colour-map entry of this many bits. Entries of 15
  // and 16 bits hold five bits a channel, red highest.
  function storedColour(data, at, bits, grey) {
    if (grey)
      return [data[at], data[at], data[at]];
    if (bits === 15 || bits === 16) {
      const word = data[at] | data[at + 1] << 8;
      const wide = function (five) { return five << 3 | five >> 2; };
      return [wide(word & 31), wide(word >> 5 & 31), wide(word >> 10 & 31)];
    }
    return [data[at], data[at + 1], data[at + 2]];
  }

  // A run-length or colour-mapped TGA (types 9, 10, 11 and 1) as the uncompressed true-colour one
  // the program takes, with the same origin; null for any other file. Throws on a damaged file.
  function expandedTarga(data) {
    const type = data[2];
    if (data.length < TARGA_HEADER || ![1, 9, 10, 11].includes(type))
      return null;
    const word = function (at) { return data[at] | data[at + 1] << 8; };
    const mapped = type === 1 || type === 9;
    const grey = type === 11;
    const mapFirst = word(3), mapLength = word(5), mapBits = data[7];
    const width = word(12), height = word(14), bits = data[16];
    const valid = mapped ? data[1] === 1 && (bits === 8 || bits === 16) && [15, 16, 24, 32].includes(mapBits)
                : grey ? bits === 8 || bits === 16 : [15, 16, 24, 32].includes(bits);
    if (!valid || width === 0 || height === 0)
      throw new Error("not a TGA picture VELTA can convert");
    const pixelBytes = (bits + 7) >> 3;
    const mapBytes = data[1] === 1 ? mapLength * ((mapBits + 7) >> 3) : 0;
    let at = TARGA_HEADER + data[0];
    const mapAt = at;
    at += mapBytes;
    const need = function (bytes) {
      if (at + bytes > data.length)
        throw new Error("the TGA file ends early");
    };
    const pixels = width * height;
    // A packet of two bytes or more gives at most 128 pixels: a short file's claim to a huge
    // picture is refused before room is made for it.
    if (pixels > (type >= 9 ? (data.length - at) * 64 : (data.length - at) / pixelBytes))
      throw new Error("the TGA file ends early");
    const colourAt = function (offset) {
      if (!mapped)
        return storedColour(data, offset, bits, grey);
      const entry = (bits === 8 ? data[offset] : word(offset)) - mapFirst;
      if (entry < 0 || entry >= mapLength)
        throw new Error("a pixel outside the colour map");
      return storedColour(data, mapAt + entry * ((mapBits + 7) >> 3), mapBits, false);
    };
    const tga = targaHeader(width, height, data[17]);
    const put = function (pixel, colour) { tga.set(colour, TARGA_HEADER + pixel * 3); };
    for (let pixel = 0; pixel < pixels;) {
      let count = pixels - pixel;
      let repeated = false;
      if (type >= 9) {
        need(1);
        repeated = (data[at] & 0x80) !== 0;
        count = Math.min((data[at] & 0x7f) + 1, count);
        at += 1;
      }
      need(repeated ? pixelBytes : count * pixelBytes);
      if (repeated) {
        const colour = colourAt(at);
        at += pixelBytes;
        for (const last = pixel + count; pixel < last; ++pixel)
          put(pixel, colour);
      } else {
        for (const last = pixel + count; pixel < last; ++pixel, at += pixelBytes)
          put(pixel, colourAt(at));
      }
    }
    return tga;
  }

  // A TGA the program takes goes to it as it is, and so does one it refuses for any other reason
  // than its packing: its reader judges it, as on the desktop.
  async function pictureOf(file) {
    if (/\.tga$/i.test(file.name)) {
      const data = new Uint8Array(await file.arrayBuffer());
      return expandedTarga(data) || data;
    }
    return targaOf(await createImageBitmap(file));
  }

  async function startWith(file) {
    if (!served)
      return;
    let picture;
    try {
      picture = await pictureOf(file);
    } catch (error) {
      alert("VELTA cannot read " + file.name + " as a picture.");
      return;
    }
    if (program && program.requestClose) {
      nextPicture = picture;
      program.requestClose();
    } else if (!program) {
      start(picture);
    }
  }

  // The on-screen keys: a pointer held on one is its key held, the very keydown and keyup the
  // keyboard would send to the page, where the program hears its keys. A finger keeps its key
  // until it lifts, wherever it slides; a mouse or pen lets go as it leaves the key.
  const KEY_NAMES = {ArrowLeft: "ArrowLeft", ArrowRight: "ArrowRight", ArrowUp: "ArrowUp",
                     ArrowDown: "ArrowDown", KeyL: "l", F1: "F1", Escape: "Escape"};
  const pressedBy = new Map();  // pointer id: its button
  const pressCounts = new Map();  // button: the pointers holding it

  function sendKey(type, code) {
    window.dispatchEvent(new KeyboardEvent(type, {key: KEY_NAMES[code], code: code, bubbles: true,
                                                  cancelable: true}));
  }

  function press(pointer, button) {
    if (pressedBy.has(pointer))
      return;
    pressedBy.set(pointer, button);
    const count = (pressCounts.get(button) || 0) + 1;
    pressCounts.set(button, count);
    if (count === 1) {
      button.classList.add("held");
      sendKey("keydown", button.dataset.key);
    }
  }

  function letGo(pointer) {
    const button = pressedBy.get(pointer);
    if (!button)
      return;
    pressedBy.delete(pointer);
    const count = pressCounts.get(button) - 1;
    pressCounts.set(button, count);
    if (count === 0) {
      button.classList.remove("held");
      sendKey("keyup", button.dataset.key);
    }
  }

  for (const button of keys.querySelectorAll("button[data-key]")) {
    button.addEventListener("pointerdown", function (event) {
      if (event.button !== 0)
        return;
      // No focus moves, no text is selected and no mouse events follow.
      event.preventDefault();
      if (event.pointerType === "touch")
        button.setPointerCapture(event.pointerId);
      else if (button.hasPointerCapture(event.pointerId))
        button.releasePointerCapture(event.pointerId);
      press(event.pointerId, button);
    });
    button.addEventListener("pointerleave", function (event) {
      if (event.pointerType !== "touch")
        letGo(event.pointerId);
    });
  }
  // Heard on the window, so that a release reaches its key wherever the pointer is.
  window.addEventListener("pointerup", function (event) { letGo(event.pointerId); });
  window.addEventListener("pointercancel", function (event) { letGo(event.pointerId); });
  keys.addEventListener("contextmenu", function (event) { event.preventDefault(); });

  // Full screen is the screen's, so that a new canvas (after F1) stays in it.
  if (document.fullscreenEnabled) {
    fullScreenButton.hidden = false;
    fullScreenButton.addEventListener("click", function () {
      if (document.fullscreenElement)
        document.exitFullscreen();
      else
        screen.requestFullscreen({navigationUI: "hide"}).catch(function () {});
    });
  }

  end.querySelector("[data-action=restart]").addEventListener("click", function () {
    if (!program)
      start(lastPicture);
  });

  // exit() leaves the program by throwing its status through the browser's callback that ran
  // it: that is the program's end, which onExit reports, not a fault.
  window.addEventListener("error", function (event) {
    if (event.error && event.error.name === "ExitStatus")
      event.preventDefault();
  });

  picker.addEventListener("change", function () {
    if (picker.files.length)
      startWith(picker.files[0]);
    picker.value = "";
  });
  document.addEventListener("dragover", function (event) {
    event.preventDefault();
    document.body.classList.add("dragging");
  });
  document.addEventListener("dragleave", function () { document.body.classList.remove("dragging"); });
  document.addEventListener("drop", function (event) {
    event.preventDefault();
    document.body.classList.remove("dragging");
    if (event.dataTransfer.files.length)
      startWith(event.dataTransfer.files[0]);
  });

  if (!served) {
    const path = decodeURIComponent(location.pathname);
    const folder = path.replace(/[^/]*$/, "").replace(/^\/([A-Za-z]:)/, "$1");
    const port = 8000;
    document.getElementById("serve-command").textContent =
      "python3 -m http.server --bind 127.0.0.1 --directory \"" + folder + "\" " + port;
    document.getElementById("serve-address").textContent =
      "http://127.0.0.1:" + port + "/" + path.replace(/^.*\//, "");
    document.getElementById("file-notice").hidden = false;
    document.body.dataset.state = "unserved";
    return;
  }

  start(fetch("qor.tga", {cache: "no-store"})
    .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
    .catch(function () { return null; })
    .then(function (data) { return data ? new Uint8Array(data) : null; }));
})();
