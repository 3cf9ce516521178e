// Blocked time: breaks, time off and shop closures. A block of the groomer or
// of the whole shop stops a booking or a move unless an overlap is allowed.
import type { BlockType, Id, Instant, ScheduleBlock, ScheduleBlockInput } from '../../records';
import { invalid, notFound } from '../failures';
import { compareInstants } from '../instants';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { optionalText, requireInstant, requireOneOf, requireText } from '../validation';

const blockTypes: readonly BlockType[] = ['blocked', 'break', 'vacation', 'sick', 'override', 'shop_closure'];

/** The blocks that overlap [from, to) and that `held` keeps, by start. */
export function overlappingBlocks(
  store: DemoStore,
  from: Instant,
  to: Instant,
  held: (block: ScheduleBlock) => boolean,
): ScheduleBlock[] {
  return [...store.scheduleBlocks.values()]
    .filter(
      (block) => compareInstants(block.startsAt, to) < 0 && compareInstants(block.endsAt, from) > 0 && held(block),
    )
    .sort((left, right) => compareInstants(left.startsAt, right.startsAt));
}

/**
 * Every block overlapping the range, or only one member's (shop-wide blocks
 * are then left out); an empty or reversed range holds none.
 */
function listScheduleBlocks(
  store: DemoStore,
  from: Instant,
  to: Instant,
  staffId: Id | null | undefined,
): ScheduleBlock[] {
  const rangeStart = requireInstant(from, 'Start range');
  const rangeEnd = requireInstant(to, 'End range');
  if (compareInstants(rangeStart, rangeEnd) >= 0) return [];
  return overlappingBlocks(store, rangeStart, rangeEnd, (block) => staffId == null || block.staffId === staffId);
}

function createScheduleBlock(store: DemoStore, input: ScheduleBlockInput): ScheduleBlock {
  const startsAt = requireInstant(input.startsAt, 'Start time');
  const endsAt = requireInstant(input.endsAt, 'End time');
  if (Date.parse(endsAt) <= Date.parse(startsAt)) throw invalid('Block end time must be after its start time.');
  if (input.blockType === 'shop_closure' && input.staffId != null) {
    throw invalid('Shop closures apply to the whole shop, not one staff member.');
  }
  const block: ScheduleBlock = withoutAbsent({
    id: store.newId('block'),
    staffId: input.staffId,
    blockType: requireOneOf(input.blockType, blockTypes, 'Block type'),
    title: requireText(input.title, 'Block title'),
    startsAt,
    endsAt,
    notes: optionalText(input.notes),
    createdAt: store.now(),
  });
  store.scheduleBlocks.set(block.id, block);
  store.audit('block.created', 'schedule_block', block.id, 'Schedule block created');
  return block;
}

function deleteScheduleBlock(store: DemoStore, blockId: Id): null {
  if (!store.scheduleBlocks.delete(blockId)) throw notFound('That schedule block no longer exists.');
  store.audit('block.deleted', 'schedule_block', blockId, 'Schedule block removed');
  return null;
}

export function scheduleBlockOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'listScheduleBlocks' | 'createScheduleBlock' | 'deleteScheduleBlock'> {
  return {
    listScheduleBlocks: (from, to, staffId) => read((store) => listScheduleBlocks(store, from, to, staffId)),
    createScheduleBlock: (input) => write((store) => createScheduleBlock(store, input)),
    deleteScheduleBlock: (blockId) => write((store) => deleteScheduleBlock(store, blockId)),
  };
}
