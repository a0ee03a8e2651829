// node-uci drives the engine through what a bot or an analysis tool built on
// it does: the options such programs set, a search with its info lines, an
// endless search stopped, searchmoves, pondering ended by ponderhit, and a
// short game. Every check says what failed; the process exits non-zero then.
'use strict'
const assert = require('assert')
const { Engine } = require('node-uci')

const moveForm = /^[a-h][1-8][a-h][1-8][nbrq]?$/
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms))

// The engine's lines up to "readyok" after `command`.
async function linesOf(engine, command) {
  engine.write(command)
  engine.write('isready')
  return engine.getBufferUntil(line => line === 'readyok')
}

async function main() {
  const engine = new Engine(process.argv[2])
  await engine.init()

  // 1. The handshake: the name and the options the usual configurations set.
  assert.match(engine.id.name, /^Velmorant /)
  const spins = { Hash: [12, 1, 4096], Threads: [1, 1, 1], 'Move Overhead': [10, 0, 5000] }
  for (const [name, [def, min, max]] of Object.entries(spins)) {
    const option = engine.options.get(name)
    assert.ok(option, `option ${name} is not advertised`)
    assert.deepStrictEqual(option, { type: 'spin', default: def, min, max }, name)
  }
  for (const name of ['Ponder', 'OwnBook'])
    assert.strictEqual(engine.options.get(name).type, 'check', name)
  assert.strictEqual(engine.options.get('Clear Hash').type, 'button')
  await engine.setoption('Hash', 32)
  await engine.setoption('Threads', 1)
  await engine.setoption('Move Overhead', 50)
  await engine.setoption('Ponder', true)
  await engine.setoption('OwnBook', false)
  await engine.ucinewgame()
  // Setting them drew no complaint.
  assert.deepStrictEqual(await linesOf(engine, 'setoption name Hash value 16'), ['readyok'])

  // 2. A search: info lines the client reads whole, bestmove with ponder.
  await engine.position('startpos', ['e2e4', 'e7e5'])
  const result = await engine.go({ depth: 6 })
  assert.match(result.bestmove, moveForm)
  assert.match(result.ponder, moveForm)
  const lines = result.info.filter(info => info.pv)
  assert.ok(lines.length >= 4, 'too few info lines with a pv')
  for (const info of lines) {
    for (const field of ['depth', 'seldepth', 'nodes', 'nps', 'time', 'hashfull'])
      assert.strictEqual(typeof info[field], 'number', `${field} missing`)
    assert.strictEqual(info.score.unit, 'cp')
    for (const move of info.pv.split(' ')) assert.match(move, moveForm)
  }
  assert.strictEqual(lines[lines.length - 1].depth, 6)
  assert.strictEqual(lines[lines.length - 1].pv.split(' ')[0], result.bestmove)

  // 3. An endless search: info as it goes, a move on stop. (node-uci's
  // isready() looks for readyok only as the last line of what it reads, and
  // a search in progress may print right behind it: "isready" during a
  // search is tested through the binary instead.)
  const seen = []
  const emitter = engine.goInfinite()
  emitter.on('data', data => seen.push(data))
  await sleep(300)
  const stopped = await engine.stop()
  assert.ok(seen.some(data => data.depth), 'no info line before stop')
  assert.ok(!seen.some(data => data.bestmove), 'bestmove before stop')
  assert.match(stopped.bestmove, moveForm)

  // 4. searchmoves keeps the root to the moves given.
  const restricted = await engine.go({ depth: 4, searchmoves: ['b1c3', 'd2d3'] })
  assert.ok(['b1c3', 'd2d3'].includes(restricted.bestmove), restricted.bestmove)

  // 5. Pondering: no move until ponderhit, then the move of the same search.
  // node-uci's ponderhit() waits for a readyok and looks only at the last
  // line of each chunk it reads, so a move that came right behind that
  // readyok would be missed: the ponderhit goes out bare, and the move is
  // awaited through the go that started the search.
  await engine.position('startpos', ['e2e4', 'e7e5', 'g1f3'])
  let answered = false
  const pondering = engine.go({ ponder: true, wtime: 30000, btime: 30000 }).then(r => {
    answered = true
    return r
  })
  await sleep(300)
  assert.ok(!answered, 'bestmove while pondering')
  engine.write('ponderhit')
  const pondered = await pondering
  assert.match(pondered.bestmove, moveForm)

  // 6. A short game against itself at a fixed time per move; the engine
  // accepts every move it gave as the game goes on.
  const moves = []
  await engine.position('startpos')
  for (let ply = 0; ply < 16; ply++) {
    const reply = await engine.go({ movetime: 30 })
    assert.match(reply.bestmove, moveForm)
    moves.push(reply.bestmove)
    const said = await linesOf(engine, `position startpos moves ${moves.join(' ')}`)
    assert.deepStrictEqual(said, ['readyok'], `after ${moves.join(' ')}`)
  }

  await engine.quit()
  console.log(`node-uci: handshake, options, search, stop, searchmoves, ponderhit and a game of ${moves.length} plies`)
}

main().catch(error => {
  console.error(error)
  process.exit(1)
})
