// The API document checked by a second validator beside redocly's lint: swagger-parser
// validates it against the OpenAPI 3.1 schema and resolves every reference.
//   node validate-openapi.mjs DOCUMENT
import SwaggerParser from "@apidevtools/swagger-parser";

const document = process.argv[2];
try {
  const api = await SwaggerParser.validate(document);
  console.log(`${document}: valid OpenAPI ${api.openapi}`);
} catch (e) {
  console.error(`${document}: ${e.message}`);
  process.exit(1);
}
