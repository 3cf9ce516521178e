import type { BlockType } from '../../repository/records';

/** The kinds of blocked time, in the order the dialog offers them. */
export const blockTypeChoices: ReadonlyArray<{ value: BlockType; label: string }> = [
  { value: 'blocked', label: 'Blocked time' },
  { value: 'break', label: 'Break' },
  { value: 'vacation', label: 'Vacation' },
  { value: 'sick', label: 'Sick day' },
  { value: 'override', label: 'Temporary override' },
  { value: 'shop_closure', label: 'Shop closure' },
];

/** The title a block gets when staff leave it blank: "Shop closed" for a closure, else the type word. */
export function defaultBlockTitle(type: BlockType): string {
  return type === 'shop_closure' ? 'Shop closed' : type.replace('_', ' ');
}
