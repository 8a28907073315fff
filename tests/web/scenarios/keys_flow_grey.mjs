// The same screens with the grey palette (`?m`, as `m` on the command line).
import { keys_flow } from './keys_flow.mjs';

export default (ctx) => keys_flow(ctx, true);
