#!/usr/bin/env python3
"""The states a crash or a power cut can leave, from a tree taken before the save and the
shim's log of the write-type calls the save made (tests/faultshim/CrashLog.h).

  replay.py snapshot ROOT FILE          the tree under ROOT as JSON
  replay.py states SNAPSHOT LOG RUNTIME OUTDIR
                                        one JSON file per distinct state, named by its
                                        signature; prints "signature reason" lines
  replay.py materialize STATE ROOT      makes ROOT hold exactly that state
  replay.py signature FILE              the signature of a snapshot or state

The persistence model (docs/crash-states.md): a file's data and attributes are on the disk
once the file is synced; a name made, renamed or removed in a folder once that folder is
synced. A new file's inode and its link count are the file's metadata: a name it got from a
create or a link stands only once the file was synced after it (a file made with O_TMPFILE
and synced with no name comes back with none, and fsck drops the names the folder holds
for it). A new folder stands once its parent and the folder itself were synced. Anything
else may be lost, or a write partly done. After a power cut the runtime folder is empty.
"""
import hashlib
import json
import os
import shutil
import stat
import sys


def snapshot(root):
    """Folders, files and links under root; files as nodes, so that hard links stay one."""
    dirs, entries, nodes, links = {}, {}, {}, {}
    for top, subdirs, files in os.walk(root):
        st = os.lstat(top)
        dirs[top] = [stat.S_IMODE(st.st_mode), st.st_uid, st.st_gid]
        for name in subdirs + files:
            path = os.path.join(top, name)
            st = os.lstat(path)
            if stat.S_ISLNK(st.st_mode):
                links[path] = os.readlink(path)
            elif stat.S_ISREG(st.st_mode):
                key = str(st.st_ino)
                if key not in nodes:
                    with open(path, 'rb') as f:
                        nodes[key] = {'data': f.read().hex(), 'mode': stat.S_IMODE(st.st_mode), 'uid': st.st_uid, 'gid': st.st_gid}
                entries[path] = key
    return {'dirs': dirs, 'entries': entries, 'nodes': nodes, 'links': links}


def parent(path):
    return os.path.dirname(path)


class Op:
    def __init__(self, fields, number=0):
        self.call = fields[0]
        self.args = fields[1:-2]
        self.ret = int(fields[-2])
        self.number = number  # its line in the log: the call's number
        self.node = None      # the node a data op changes
        self.folders = []     # the folders whose names a name op changes
        self.half = False     # a write cut short


def parse_log(path):
    ops = []
    with open(path, encoding='utf-8', errors='surrogateescape') as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip('\n').split('\t')
            if len(fields) >= 3:
                ops.append(Op(fields, number))
    return ops


def with_metadata(ops):
    """The calls, each followed by what it changed in an inode's metadata: a new file's
    link count (from its create, or from the link that names a file made unnamed) and a
    new folder's inode. Each is a change of its own, on the disk once that inode is synced."""
    out = []
    for op in ops:
        out.append(op)
        if op.ret < 0:
            continue
        node = None
        if op.call == 'open' and getattr(op, 'created', None) is not None and op.folders:
            node = op.node
        elif op.call == 'link' and op.source is not None and op.source.startswith('new'):
            node = op.source
        if node is not None:
            meta = Op(['nlink', node, '0', '0'], op.number)
            meta.node = node
            out.append(meta)
        if op.call == 'mkdir':
            meta = Op(['dirnode', op.args[0], '0', '0'], op.number)
            out.append(meta)
    return out


def bind_nodes(snap, ops):
    """Gives each op the node it acts on, as the real run had it: a real inode number names
    a new node from each create on, since numbers are used again."""
    by_ino = {ino: ino for ino in snap['nodes']}
    entries = dict(snap['entries'])
    fresh = 0
    for op in ops:
        if op.ret < 0:
            continue
        c, a = op.call, op.args
        if c == 'open':
            path, flags, existed, node = a[0], int(a[1]), a[2] == '1', a[3]
            ino, mode, uid, gid = node.split(':')
            if (flags & os.O_TMPFILE) == os.O_TMPFILE or not existed:
                fresh += 1
                key = 'new%d' % fresh
                by_ino[ino] = key
                op.node = key
                op.created = {'mode': int(mode), 'uid': int(uid), 'gid': int(gid)}
                if (flags & os.O_TMPFILE) != os.O_TMPFILE:
                    op.folders = [parent(path)]
                    entries[path] = key
            else:
                op.node = entries.get(path, by_ino.get(ino))
                by_ino[ino] = op.node
                op.created = None
        elif c in ('write', 'truncate', 'chmod', 'chown', 'fsync'):
            op.node = by_ino.get(a[0])
        elif c == 'rename':
            op.folders = sorted({parent(a[0]), parent(a[1])})
            if a[0] in entries:
                entries[a[1]] = entries.pop(a[0])
        elif c == 'link':
            op.folders = [parent(a[1])]
            op.source = by_ino.get(a[0][3:]) if a[0].startswith('fd:') else None
            entries[a[1]] = op.source or entries.get(a[0])
        elif c in ('unlink', 'rmdir', 'mkdir'):
            op.folders = [parent(a[0])]
            entries.pop(a[0], None)
        elif c == 'chownpath':
            op.folders = [parent(a[0])]  # a folder's owner, given as it is made: as durable as its entry


def durable(ops, i):
    """Whether op i is on the disk at the crash: a later sync covers what it changed."""
    op = ops[i]
    if op.ret < 0 or op.call in ('fsync', 'fsyncdir', 'xattr', 'xattrpath'):
        return True
    later = ops[i + 1:]
    synced_nodes = {o.node for o in later if o.call == 'fsync' and o.ret >= 0}
    synced_dirs = {o.args[0] for o in later if o.call == 'fsyncdir' and o.ret >= 0}
    if op.folders and not all(d in synced_dirs for d in op.folders):
        return False
    if op.call == 'nlink':
        return op.node in synced_nodes
    if op.call == 'dirnode':
        return op.args[0] in synced_dirs
    if op.call == 'open' and op.created is not None:
        return True  # its name, if any, is in a synced folder; its bytes are other calls
    if op.call in ('write', 'truncate', 'chmod', 'chown') or (op.call == 'open' and int(op.args[1]) & os.O_TRUNC):
        return op.node in synced_nodes
    return True


def apply(state, op):
    """One call on the state, as the system would have made it; a call whose name is gone
    in this state does nothing."""
    dirs, entries, nodes = state['dirs'], state['entries'], state['nodes']
    c, a = op.call, op.args
    if op.ret < 0:
        return
    pending = state.setdefault('pending', {'nodes': [], 'dirs': []})
    if c == 'open':
        if op.created is not None:
            nodes[op.node] = {'data': '', **op.created}
            pending['nodes'].append(op.node)
            if op.folders:
                entries[a[0]] = op.node
        elif int(a[1]) & os.O_TRUNC and op.node in nodes:
            nodes[op.node]['data'] = ''
    elif c == 'write' and op.node in nodes:
        data = bytearray.fromhex(nodes[op.node]['data'])
        new = bytes.fromhex(a[2]) if a[2] != '-' else b''
        if op.half:
            new = new[:len(new) // 2]
        offset = int(a[1])
        if len(data) < offset:
            data.extend(b'\0' * (offset - len(data)))
        data[offset:offset + len(new)] = new
        nodes[op.node]['data'] = data.hex()
    elif c == 'truncate' and op.node in nodes:
        data = bytearray.fromhex(nodes[op.node]['data'])
        length = int(a[1])
        data = data[:length] + b'\0' * max(0, length - len(data))
        nodes[op.node]['data'] = bytes(data).hex()
    elif c == 'chmod' and op.node in nodes:
        nodes[op.node]['mode'] = int(a[1]) & 0o7777
    elif c == 'chown' and op.node in nodes:
        uid, gid = int(a[1]), int(a[2])
        if uid != -1 and uid != 4294967295:
            nodes[op.node]['uid'] = uid
        if gid != -1 and gid != 4294967295:
            nodes[op.node]['gid'] = gid
    elif c == 'rename' and a[0] in entries:
        entries[a[1]] = entries.pop(a[0])
    elif c == 'link':
        source = op.source or entries.get(a[0])
        if source in nodes and parent(a[1]) in dirs:
            entries[a[1]] = source
    elif c == 'unlink':
        entries.pop(a[0], None)
    elif c == 'chownpath' and a[0] in dirs:
        uid, gid = int(a[1]), int(a[2])
        if uid != -1 and uid != 4294967295:
            dirs[a[0]][1] = uid
        if gid != -1 and gid != 4294967295:
            dirs[a[0]][2] = gid
    elif c == 'mkdir' and a[1] != '-':
        _, mode, uid, gid = a[1].split(':')
        dirs[a[0]] = [int(mode), int(uid), int(gid)]
        pending['dirs'].append(a[0])
    elif c == 'nlink' and op.node in pending['nodes']:
        pending['nodes'].remove(op.node)
    elif c == 'dirnode' and a[0] in pending['dirs']:
        pending['dirs'].remove(a[0])
    elif c == 'rmdir':
        dirs.pop(a[0], None)


def build(snap, ops, keep, runtime=None, half=None):
    state = json.loads(json.dumps(snap))
    for i, op in enumerate(ops):
        if i in keep:
            op.half = i == half
            apply(state, op)
            op.half = False
    pending = state.pop('pending', {'nodes': [], 'dirs': []})
    if runtime is not None:
        drop_unwritten_inodes(state, pending)
        for path in list(state['entries']):
            if path.startswith(runtime + '/'):
                del state['entries'][path]
        for path in list(state['links']):
            if path.startswith(runtime + '/'):
                del state['links'][path]
        for path in list(state['dirs']):
            if path.startswith(runtime + '/'):
                del state['dirs'][path]
    used = set(state['entries'].values())
    state['nodes'] = {k: v for k, v in state['nodes'].items() if k in used}
    return state


def drop_unwritten_inodes(state, pending):
    """What fsck leaves of names whose inode never reached the disk: a name of a new file
    whose link count is still 0 there is dropped, and a new folder whose inode is not there
    goes with all beneath it (what was in it ends in lost+found, with no name)."""
    for path, key in list(state['entries'].items()):
        if key in pending['nodes']:
            del state['entries'][path]
    for folder in pending['dirs']:
        for kind in ('entries', 'links', 'dirs'):
            for path in list(state[kind]):
                if path == folder or path.startswith(folder + '/'):
                    del state[kind][path]


def signature(state):
    groups = {}
    rows = []
    for path in sorted(state['entries']):
        key = state['entries'][path]
        node = state['nodes'][key]
        group = groups.setdefault(key, len(groups))
        rows.append(['f', path, group, node['mode'], node['uid'], node['gid'], hashlib.sha1(bytes.fromhex(node['data'])).hexdigest()])
    for path in sorted(state['dirs']):
        rows.append(['d', path] + state['dirs'][path])
    for path in sorted(state['links']):
        rows.append(['l', path, state['links'][path]])
    return hashlib.sha1(json.dumps(rows).encode('utf-8', 'surrogateescape')).hexdigest()[:16]


def states(snap, ops, runtime):
    """(reason, state) for the kill itself and for each power cut under the model."""
    bind_nodes(snap, ops)
    ops = with_metadata(ops)
    made = [i for i, op in enumerate(ops) if op.ret >= 0]
    lost = [i for i in made if not durable(ops, i)]
    kept = set(made) - set(lost)
    yield 'killed', build(snap, ops, set(made))
    yield 'power cut: all on the disk', build(snap, ops, set(made), runtime)
    yield 'power cut: only what was synced', build(snap, ops, kept, runtime)
    for j in range(1, len(lost)):
        yield 'power cut: unsynced calls in order up to %s' % describe(ops, lost[j - 1]), build(snap, ops, kept | set(lost[:j]), runtime)
    for i in lost:
        yield 'power cut: all but %s' % describe(ops, i), build(snap, ops, set(made) - {i}, runtime)
        if ops[i].call == 'write' and len(ops[i].args[2]) > 2:
            yield 'power cut: %s half done' % describe(ops, i), build(snap, ops, set(made), runtime, half=i)
            before = kept | {j for j in lost if j <= i}
            yield 'power cut: in order, %s half done' % describe(ops, i), build(snap, ops, before, runtime, half=i)


def describe(ops, i):
    op = ops[i]
    if op.call == 'nlink':
        return 'call %d (link count of file %s)' % (op.number, op.node)
    if op.call == 'dirnode':
        return 'call %d (inode of folder %s)' % (op.number, os.path.basename(op.args[0]))
    what = op.args[0] if op.call not in ('write', 'truncate', 'chmod', 'chown') else 'file %s' % op.node
    return 'call %d (%s %s)' % (op.number, op.call, os.path.basename(what))


def materialize(state, root):
    for name in os.listdir(root):
        path = os.path.join(root, name)
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path)
        else:
            os.unlink(path)
    for path in sorted(state['dirs'], key=len):
        os.makedirs(path, exist_ok=True)
    made = {}
    for path in sorted(state['entries']):
        key = state['entries'][path]
        if not os.path.isdir(os.path.dirname(path)):
            continue  # its folder's own entry was lost, and it with it
        if key in made:
            os.link(made[key], path)
            continue
        node = state['nodes'][key]
        with open(path, 'wb') as f:
            f.write(bytes.fromhex(node['data']))
        os.chown(path, node['uid'], node['gid'])
        os.chmod(path, node['mode'])
        made[key] = path
    for path, target in state['links'].items():
        os.symlink(target, path)
    for path in sorted(state['dirs'], key=len, reverse=True):
        mode, uid, gid = state['dirs'][path]
        os.chown(path, uid, gid)
        os.chmod(path, mode)


def load(path):
    with open(path, encoding='utf-8', errors='surrogateescape') as f:
        return json.load(f)


def dump(value, path):
    with open(path, 'w', encoding='utf-8', errors='surrogateescape') as f:
        json.dump(value, f, ensure_ascii=False)


def main(argv):
    command = argv[1]
    if command == 'snapshot':
        dump(snapshot(argv[2]), argv[3])
    elif command == 'states':
        snap, ops, runtime, out = load(argv[2]), parse_log(argv[3]), argv[4], argv[5]
        os.makedirs(out, exist_ok=True)
        seen = set()
        for reason, state in states(snap, ops, runtime):
            sig = signature(state)
            if sig in seen:
                continue
            seen.add(sig)
            dump(state, os.path.join(out, sig + '.json'))
            print(sig, reason)
    elif command == 'materialize':
        materialize(load(argv[2]), argv[3])
    elif command == 'signature':
        print(signature(load(argv[2])))
    else:
        sys.exit('replay.py: unknown command ' + command)


if __name__ == '__main__':
    main(sys.argv)
