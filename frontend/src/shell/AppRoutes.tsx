import { lazy } from 'react';
import { Navigate, Route, Routes } from 'react-router-dom';
import { DashboardPage } from '../dashboard/DashboardPage';
import { ScreenPlaceholder } from '../screens/ScreenPlaceholder';
import { AppShell } from './AppShell';

// Screens fetched the first time their route renders, each a chunk of its own.
const SettingsRoute = lazy(() => import('../settings/SettingsRoute'));
const ScheduleRoute = lazy(() => import('../schedule/ScheduleRoute'));
const ReportsPage = lazy(() => import('../reports/ReportsPage'));
const SupportPage = lazy(() => import('../support/SupportPage'));
const CheckInRoute = lazy(() => import('../checkIn/CheckInRoute'));
const GroomingRoute = lazy(() => import('../grooming/GroomingRoute'));
const MessagesRoute = lazy(() => import('../messages/MessagesRoute'));

// Each screen arrives with its own feature; until then its route shows the screen's title.
const screens: ReadonlyArray<[path: string, title: string]> = [
  ['/clients', 'Clients'],
  ['/clients/:clientId', 'Clients'],
  ['/pets', 'Pets'],
  ['/pets/:petId', 'Pets'],
  ['/checkout', 'Checkout'],
  ['/staff', 'Staff'],
  ['/services', 'Services'],
  ['/settings/imports', 'Import business data'],
];

/** The route table: every address lives after "#"; an unknown one is replaced by "/". */
export function AppRoutes() {
  return (
    <Routes>
      <Route element={<AppShell />}>
        <Route index element={<DashboardPage />} />
        {screens.map(([path, title]) => (
          <Route key={path} path={path} element={<ScreenPlaceholder title={title} />} />
        ))}
        <Route path="/schedule" element={<ScheduleRoute />} />
        <Route path="/settings" element={<SettingsRoute />} />
        <Route path="/reports" element={<ReportsPage />} />
        <Route path="/support" element={<SupportPage />} />
        <Route path="/check-in" element={<CheckInRoute />} />
        <Route path="/grooming" element={<GroomingRoute />} />
        <Route path="/messages" element={<MessagesRoute />} />
      </Route>
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
