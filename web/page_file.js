// The program reads one file, qor.tga in its working folder, and writes none: the page gives it
// the picture's bytes with the call it would give Emscripten's file system
// (Module.FS_createDataFile), and the C library's calls for the file land here. That spares the
// page the whole file system; standard output and error stay Emscripten's.
mergeInto(LibraryManager.library, {
  // The files given, by name in the working folder "/", and the open descriptors with their
  // read positions.
  $pageFiles: {given: {}, next: 3, open: {}},

  // The page's call, there for its preRun: the folder is "/", the program's working folder.
  $givePageFile__deps: ['$pageFiles'],
  $givePageFile__postset: 'Module["FS_createDataFile"] = givePageFile;',
  $givePageFile: function(folder, name, bytes) {
    pageFiles.given[(folder + "/" + name).replace(/^\/+/, "")] = bytes;
  },

  __syscall_open__deps: ['$pageFiles', '$givePageFile'],
  __syscall_open: function(path, flags, varargs) {
    var bytes = pageFiles.given[UTF8ToString(path).replace(/^(\.?\/)+/, "")];
    if (!bytes)
      return -{{{ cDefine('ENOENT') }}};
    if ((flags & {{{ cDefine('O_ACCMODE') }}}) !== {{{ cDefine('O_RDONLY') }}})
      return -{{{ cDefine('EACCES') }}};
    var fd = pageFiles.next++;
    pageFiles.open[fd] = {bytes: bytes, position: 0};
    return fd;
  },

  fd_read__deps: ['$pageFiles'],
  fd_read: function(fd, iov, iovcnt, pnum) {
    var file = pageFiles.open[fd];
    if (!file)
      return {{{ cDefine('EBADF') }}};
    var total = 0;
    for (var i = 0; i < iovcnt; i++, iov += {{{ C_STRUCTS.iovec.__size__ }}}) {
      var base = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_base, 'i32') }}};
      var length = {{{ makeGetValue('iov', C_STRUCTS.iovec.iov_len, 'i32') }}};
      var part = file.bytes.subarray(file.position, file.position + length);
      HEAPU8.set(part, base);
      file.position += part.length;
      total += part.length;
      if (part.length < length)
        break;
    }
    {{{ makeSetValue('pnum', 0, 'total', 'i32') }}};
    return 0;
  },

  fd_seek__deps: ['$pageFiles'],
  fd_seek: function(fd, {{{ defineI64Param('offset') }}}, whence, newOffset) {
    {{{ receiveI64ParamAsI32s('offset') }}}
    var file = pageFiles.open[fd];
    if (!file)
      return {{{ cDefine('ESPIPE') }}};
    var offset = offset_high * 0x100000000 + (offset_low >>> 0);
    var from = whence === {{{ cDefine('SEEK_SET') }}} ? 0
             : whence === {{{ cDefine('SEEK_CUR') }}} ? file.position
             : whence === {{{ cDefine('SEEK_END') }}} ? file.bytes.length : NaN;
    var position = from + offset;
    if (!(position >= 0))
      return {{{ cDefine('EINVAL') }}};
    file.position = position;
    {{{ makeSetValue('newOffset', 0, 'position', 'i32') }}};
    {{{ makeSetValue('newOffset', 4, 'Math.floor(position / 0x100000000)', 'i32') }}};
    return 0;
  },

  fd_close__deps: ['$pageFiles'],
  fd_close: function(fd) {
    delete pageFiles.open[fd];
    return 0;
  },
});
