import { lazy } from 'react';
import { Navigate, Route, Routes } from 'react-router-dom';
import { DashboardPage } from '../dashboard/DashboardPage';
import { ScreenPlaceholder } from '../screens/ScreenPlaceholder';
import { AppShell } from './AppShell';

// Screens fetched the first time their route renders, each a chunk of its own.
const SettingsRoute = lazy(() => import('../settings/SettingsRoute'));
const ScheduleRoute = lazy(() => import('../schedule/ScheduleRoute'));

// Each screen arrives with its own feature; until then its route shows the screen's title.
const screens: ReadonlyArray<[path: string, title: string]> = [
  ['/checkout', 'Checkout'],
  ['/messages', 'Messages'],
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
        <Route path="/services" element={<ServicesRoute />} />
        <Route path="/staff" element={<StaffRoute />} />
        <Route path="/settings/imports" element={<ImportsRoute />} />
        <Route path="/check-in" element={<CheckInRoute />} />
        <Route path="/grooming" element={<GroomingRoute />} />
        {['/clients', '/clients/:clientId'].map((path) => <Route key={path} path={path} element={<ClientsRoute />} />)}
        {['/pets', '/pets/:petId'].map((path) => <Route key={path} path={path} element={<PetsRoute />} />)}
      </Route>
      <Route path="*" element={<Navigate to="/" replace />} />
    </Routes>
  );
}
