import {
  BadgeDollarSign,
  CalendarClock,
  DatabaseBackup,
  FileUp,
  HardDrive,
  MessageSquareText,
  Palette,
  Sparkles,
  Store,
  UserCog,
  Wrench,
  type LucideIcon,
} from 'lucide-react';

export type SettingsSectionId =
  | 'shop'
  | 'schedule'
  | 'staff'
  | 'services'
  | 'pricing'
  | 'messages'
  | 'backups'
  | 'imports'
  | 'appearance'
  | 'data'
  | 'advanced';

/** What the page can show: a section, or the keyboard shortcuts the sidebar's help link opens. */
export type SettingsPanelId = SettingsSectionId | 'shortcuts';

export interface SettingsSection {
  id: SettingsSectionId;
  label: string;
  icon: LucideIcon;
}

export const settingsSections: readonly SettingsSection[] = [
  { id: 'shop', label: 'Shop', icon: Store },
  { id: 'schedule', label: 'Schedule', icon: CalendarClock },
  { id: 'staff', label: 'Staff', icon: UserCog },
  { id: 'services', label: 'Services', icon: Sparkles },
  { id: 'pricing', label: 'Pricing', icon: BadgeDollarSign },
  { id: 'messages', label: 'Messages', icon: MessageSquareText },
  { id: 'backups', label: 'Backups', icon: DatabaseBackup },
  { id: 'imports', label: 'Imports', icon: FileUp },
  { id: 'appearance', label: 'Appearance', icon: Palette },
  { id: 'data', label: 'Data', icon: HardDrive },
  { id: 'advanced', label: 'Advanced', icon: Wrench },
];

/** The panel a `panel` query value names; anything else opens the shop section. */
export function panelFromQuery(value: string | null): SettingsPanelId {
  if (value === 'shortcuts') return value;
  return settingsSections.find((section) => section.id === value)?.id ?? 'shop';
}
