// The real MCP client from npm drives lumera-mcp over stdio, against a library served by the
// window-less application through the agent socket: it initializes, lists the tools with their
// exact schemas, and calls every tool. Arguments: lumera-mcp, agent_server, the peers folder,
// the expected tool list, library_search.
'use strict';
const assert = require('node:assert/strict');
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { createRequire } = require('node:module');

const [bridge, server, peers, expectedTools, librarySearch] = process.argv.slice(2);
const requirePeer = createRequire(path.join(peers, 'package.json'));
const { Client } = requirePeer('@modelcontextprotocol/sdk/client/index.js');
const { StdioClientTransport } = requirePeer('@modelcontextprotocol/sdk/client/stdio.js');

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'sdk-client-'));
const support = path.join(scratch, 'support');
const work = path.join(scratch, 'repo');
fs.mkdirSync(path.join(work, 'docs'), { recursive: true });
fs.writeFileSync(path.join(work, 'docs', 'design.md'), '# Socket design\n\nOne line in, one line out.\n');
const env = { ...process.env, LUMERA_SUPPORT_DIR: support, XDG_RUNTIME_DIR: scratch };

function startServer() {
  const child = spawn(server, [], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    child.stdout.once('data', () => resolve(child));
    child.once('exit', (code) => reject(new Error(`agent_server ended with ${code}`)));
  });
}

function text(result) {
  assert.equal(result.content.length, 1);
  assert.equal(result.content[0].type, 'text');
  return result.content[0].text;
}

async function main() {
  const app = await startServer();
  const client = new Client({ name: 'sdk-test-client', version: '1.0.0' });
  const transport = new StdioClientTransport({ command: bridge, args: [], env, cwd: work, stderr: 'inherit' });
  try {
    await client.connect(transport);
    assert.match(client.getServerVersion().name, /^lumera(-dev)?$/);
    assert.match(client.getInstructions(), /^Lumera is the reader's reading app/);

    const { tools } = await client.listTools();
    assert.deepEqual(tools, JSON.parse(fs.readFileSync(expectedTools, 'utf8')));

    const call = async (name, args, isError = false) => {
      const result = await client.callTool({ name, arguments: args });
      assert.equal(Boolean(result.isError), isError, `${name}: ${text(result)}`);
      return text(result);
    };
    assert.equal(await call('create_project', { name: 'Research' }), 'Made project Research.');
    assert.equal(await call('create_project', { name: 'research' }), 'Project Research is already there.');
    assert.equal(await call('create_folder', { project: 'Research', name: 'Architecture' }),
                 'Folder Research / Architecture.');
    assert.equal(await call('publish_page', { markdown: '# Tide tables\n\nThe marsh floods twice daily.',
                                              project: 'Research', folder: 'Architecture / Storage' }),
                 'Open in Lumera: "Tide tables", in Research / Architecture / Storage. 7 words.');
    assert.equal(await call('publish_page', { path: 'docs/design.md' }),
                 'Open in Lumera: "Socket design", in Research / Untitled. 8 words.',
                 'a page from the working folder');
    assert.equal(await call('publish_page', { path: '../outside.md' }, true),
                 'That path is outside the working folder. Send the text as markdown instead.');

    const listing = JSON.parse(await call('list_projects', { project: 'research' }));
    assert.equal(listing.projects.length, 1);
    const architecture = listing.projects[0].folders.find((folder) => folder.name === 'Architecture');
    const tide = architecture.folders[0].documents[0];
    assert.equal(architecture.folders[0].name, 'Storage');
    assert.equal(tide.title, 'Tide tables');
    assert.equal(tide.type, 'page');
    assert.match(tide.id, /^[0-9A-F-]{36}$/);

    assert.equal(await call('move_document', { document: tide.id, project: 'Research', folder: 'Archive' }),
                 'Moved to Research / Archive.');
    assert.equal(await call('rename_folder', { project: 'Research', folder: 'Archive', name: 'Old tides' }),
                 'Folder Research / Old tides.');
    assert.equal(await call('move_document', { document: 'nope', project: 'Research' }, true),
                 'No document with id nope. Call list_projects for the ids.');

    // The page is in the store, with its text searchable.
    const hits = JSON.parse(execFileSync(librarySearch, [support, 'marsh floods'], { env }));
    assert.ok(hits.hits.some((hit) => hit.title === 'Tide tables'), JSON.stringify(hits));
  } finally {
    await client.close();
    app.kill('SIGTERM');
    await new Promise((resolve) => app.once('exit', resolve));
    fs.rmSync(scratch, { recursive: true, force: true });
  }
  console.log('sdk client: every tool answered through lumera-mcp');
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
