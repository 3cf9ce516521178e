import {
  CalendarDays,
  ChartColumn,
  LayoutDashboard,
  LifeBuoy,
  MessageSquareText,
  PawPrint,
  Receipt,
  Scissors,
  Settings,
  Sparkles,
  UserCog,
  Users,
  type LucideIcon,
} from 'lucide-react';

export interface SidebarEntry {
  label: string;
  route: string;
  icon: LucideIcon;
}

export const sidebarEntries: readonly SidebarEntry[] = [
  { label: 'Dashboard', route: '/', icon: LayoutDashboard },
  { label: 'Schedule', route: '/schedule', icon: CalendarDays },
  { label: 'Clients', route: '/clients', icon: Users },
  { label: 'Pets', route: '/pets', icon: PawPrint },
  { label: 'Grooming', route: '/grooming', icon: Scissors },
  { label: 'Checkout', route: '/checkout', icon: Receipt },
  { label: 'Messages', route: '/messages', icon: MessageSquareText },
  { label: 'Reports', route: '/reports', icon: ChartColumn },
  { label: 'Staff', route: '/staff', icon: UserCog },
  { label: 'Services', route: '/services', icon: Sparkles },
  { label: 'Settings', route: '/settings', icon: Settings },
  { label: 'Help', route: '/support', icon: LifeBuoy },
];

/** Screens reached from other screens rather than from the sidebar, by route. */
const titlesOffSidebar: Readonly<Record<string, string>> = { '/check-in': 'Check-in' };

/**
 * "Dashboard" for "/", else the title of the screen named by the first path
 * segment: its sidebar entry's label or its own title; "Tolvane" for none.
 */
export function screenTitle(pathname: string): string {
  if (pathname === '/') return 'Dashboard';
  const route = `/${pathname.split('/')[1] ?? ''}`;
  return sidebarEntries.find((entry) => entry.route === route)?.label ?? titlesOffSidebar[route] ?? 'Tolvane';
}
