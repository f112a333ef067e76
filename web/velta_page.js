// Runs VELTA in the page: with the qor.tga beside the page at first, then with each picture the
// user drops or picks. The program sees the picture as the qor.tga of its working folder.
"use strict";

(function () {
  const screen = document.getElementById("screen");
  const ended = document.getElementById("ended");
  const picker = document.getElementById("picture");
  // The running program, and the picture to start it with once it has ended. The program is
  // window.veltaProgram too, for the console: veltaProgram.requestClose() asks it to end.
  let program = null;
  let nextPicture = null;

  function start(picture) {
    ended.hidden = true;
    delete document.body.dataset.exitStatus;
    document.body.dataset.state = "running";
    // The object given becomes the program's module: requestClose appears on it once it runs.
    program = {
      windowParent: screen,
      preRun: [function (module) {
        if (picture)
          module.FS_createDataFile("/", "qor.tga", picture, true, false);
      }],
      print: function (line) { console.log(line); },
      printErr: function (line) { console.error(line); },
      onExit: finish,
      onAbort: function () { finish(null); },
    };
    window.veltaProgram = program;
    VeltaProgram(program);
  }

  // Status null: the program stopped on a fault, which the console shows.
  function finish(status) {
    program = window.veltaProgram = null;
    screen.replaceChildren();
    if (nextPicture) {
      const picture = nextPicture;
      nextPicture = null;
      start(picture);
      return;
    }
    document.body.dataset.state = "ended";
    document.body.dataset.exitStatus = status === null ? "fault" : String(status);
    ended.hidden = false;
  }

  // An uncompressed 24-bit TGA, top row first, of what the browser decoded.
  function targaOf(bitmap) {
    const canvas = document.createElement("canvas");
    canvas.width = bitmap.width;
    canvas.height = bitmap.height;
    const context = canvas.getContext("2d");
    context.drawImage(bitmap, 0, 0);
    const rgba = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const header = 18;
    const tga = new Uint8Array(header + bitmap.width * bitmap.height * 3);
    tga[2] = 2;                        // uncompressed true colour
    tga[12] = bitmap.width & 0xff;
    tga[13] = bitmap.width >> 8;
    tga[14] = bitmap.height & 0xff;
    tga[15] = bitmap.height >> 8;
    tga[16] = 24;
    tga[17] = 0x20;                    // top row first
    for (let source = 0, target = header; source < rgba.length; source += 4, target += 3) {
      tga[target] = rgba[source + 2];  // stored as blue, green, red
      tga[target + 1] = rgba[source + 1];
      tga[target + 2] = rgba[source];
    }
    return tga;
  }

  // A TGA goes to the program as it is: its reader judges it, as on the desktop.
  async function pictureOf(file) {
    if (/\.tga$/i.test(file.name))
      return new Uint8Array(await file.arrayBuffer());
    return targaOf(await createImageBitmap(file));
  }

  async function startWith(file) {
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

  fetch("qor.tga", {cache: "no-store"})
    .then(function (response) { return response.ok ? response.arrayBuffer() : null; })
    .catch(function () { return null; })
    .then(function (data) { start(data ? new Uint8Array(data) : null); });
})();
