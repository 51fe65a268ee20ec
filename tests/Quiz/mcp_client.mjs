// Drives a tool endpoint with the MCP client library over Streamable HTTP:
//   node mcp_client.mjs NODE_MODULES URL CALLS_JSON
// Prints {"server", "tools", "calls"} as JSON, or {"connectError"} when the endpoint refuses.
const [modules, url, callsText] = process.argv.slice(2);
const sdk = `${modules}/@modelcontextprotocol/sdk/dist/esm`;
const { Client } = await import(`${sdk}/client/index.js`);
const { StreamableHTTPClientTransport } = await import(`${sdk}/client/streamableHttp.js`);

const client = new Client({ name: "lumera-tests", version: "1" });
try {
  await client.connect(new StreamableHTTPClientTransport(new URL(url)));
} catch (error) {
  console.log(JSON.stringify({ connectError: String(error) }));
  process.exit(0);
}
const { tools } = await client.listTools();
const calls = [];
for (const call of JSON.parse(callsText)) calls.push(await client.callTool(call));
console.log(JSON.stringify({ server: client.getServerVersion(), tools, calls }));
await client.close();
